<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Dialogs</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmation</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>Quindral (*.qndr)|*.qndr</source>
        <translation>Quindral (*.qndr)|*.qndr</translation>
    </message>
    <message>
        <source>Nothing was saved: the file name must end with &quot;%1&quot;.</source>
        <translation>Rien n’a été enregistré : le nom du fichier doit se terminer par « %1 ».</translation>
    </message>
    <message>
        <source>Nothing was read: the file name must end with &quot;%1&quot;.</source>
        <translation>Rien n’a été lu : le nom du fichier doit se terminer par « %1 ».</translation>
    </message>
    <message>
        <source>Nothing was exported: the file name must end with &quot;%1&quot;.</source>
        <translation>Rien n’a été exporté : le nom du fichier doit se terminer par « %1 ».</translation>
    </message>
    <message>
        <source><byte value="xd"/>This file already exists.<byte value="xd"/>Replace it?</source>
        <translation><byte value="xd"/>Ce fichier existe déjà.<byte value="xd"/>Le remplacer ?</translation>
    </message>
</context>
<context>
    <name>Res</name>
    <message>
        <source>QUINDRAL not found.<byte value="xd"/>Check power supply and cables.</source>
        <translation>QUINDRAL introuvable.<byte value="xd"/>Vérifiez l’alimentation et les câbles.</translation>
    </message>
    <message>
        <source>Old file format.</source>
        <translation>Ancien format de fichier.</translation>
    </message>
</context>
<context>
    <name>TCurveRow</name>
    <message>
        <source>Gain x1</source>
        <translation>Gain x1</translation>
    </message>
    <message>
        <source>Gain x20</source>
        <translation>Gain x20</translation>
    </message>
    <message>
        <source>Z axis</source>
        <translation>Axe Z</translation>
    </message>
    <message>
        <source>Curve 4</source>
        <translation>Courbe 4</translation>
    </message>
</context>
<context>
    <name>TExportKindRow</name>
    <message>
        <source>CSV (Text file) (*.csv)|*.csv</source>
        <translation>CSV (fichier texte) (*.csv)|*.csv</translation>
    </message>
    <message>
        <source>CSV (Excel-Text file)</source>
        <translation>CSV (fichier texte Excel)</translation>
    </message>
    <message>
        <source>Bitmap (*.bmp)|*.bmp</source>
        <translation>Image bitmap (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>Image Bitmap</source>
        <translation>Image bitmap</translation>
    </message>
    <message>
        <source>PNG image (*.png)|*.png</source>
        <translation>Image PNG (*.png)|*.png</translation>
    </message>
    <message>
        <source>Image PNG</source>
        <translation>Image PNG</translation>
    </message>
    <message>
        <source>SVG drawing (*.svg)|*.svg</source>
        <translation>Dessin SVG (*.svg)|*.svg</translation>
    </message>
    <message>
        <source>Image SVG</source>
        <translation>Image SVG</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>This run is not protected against a crash: %1.<byte value="xd"/>The recording goes on; save the run when it ends.</source>
        <translation>Cette acquisition n’est pas protégée contre un plantage : %1.<byte value="xd"/>L’enregistrement continue ; enregistrez l’acquisition quand elle se termine.</translation>
    </message>
    <message>
        <source>Save the recorded run before closing?</source>
        <translation>Enregistrer l’acquisition avant de fermer ?</translation>
    </message>
    <message>
        <source>The recording started %1 did not end (%2 samples were kept).<byte value="xd"/>Recover it?</source>
        <translation>L’enregistrement commencé le %1 ne s’est pas terminé (%2 échantillons conservés).<byte value="xd"/>Le récupérer ?</translation>
    </message>
    <message>
        <source>SN: %1</source>
        <translation>N° de série : %1</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Ouvrir un fichier</translation>
    </message>
    <message>
        <source>Save acquisition</source>
        <translation>Enregistrer l’acquisition</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Continuous acquisition</source>
        <translation>Acquisition continue</translation>
    </message>
    <message>
        <source>Vertical markers</source>
        <translation>Curseurs verticaux</translation>
    </message>
    <message>
        <source>Horizontal markers</source>
        <translation>Curseurs horizontaux</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grille</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Display all</source>
        <translation>Tout afficher</translation>
    </message>
    <message>
        <source>Markers </source>
        <translation>Curseurs </translation>
    </message>
    <message>
        <source>Marker readings</source>
        <translation>Lectures des curseurs</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Acquisition</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Durée totale</translation>
    </message>
    <message>
        <source>s    (step=10ms)</source>
        <translation>s    (pas=10ms)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Save ...</source>
        <translation>&amp;Enregistrer ...</translation>
    </message>
    <message>
        <source>Recent runs</source>
        <translation>Acquisitions récentes</translation>
    </message>
    <message>
        <source>&amp;Export ...</source>
        <translation>E&amp;xporter ...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>The board library %1 has no operation %2.<byte value="xd"/>The program cannot use this library.</source>
        <translation>La bibliothèque de la carte %1 n’a pas d’opération %2.<byte value="xd"/>Le programme ne peut pas utiliser cette bibliothèque.</translation>
    </message>
</context>
</TS>
