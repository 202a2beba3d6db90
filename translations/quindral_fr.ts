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
    <name>TBoardDialog</name>
    <message>
        <source>&amp;Board…</source>
        <translation>&amp;Carte…</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Carte</translation>
    </message>
    <message>
        <source>Simulated board</source>
        <translation>Carte simulée</translation>
    </message>
    <message>
        <source>In use: %1</source>
        <translation>En service : %1</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Pilote</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Channel 1 at gain 20</source>
        <translation>Voie 1 au gain 20</translation>
    </message>
    <message>
        <source>The settings of %1 cannot be used.</source>
        <translation>Les réglages de %1 ne peuvent pas servir.</translation>
    </message>
    <message>
        <source>%1 not found.<byte value="xd"/>Check power supply and cables.</source>
        <translation>%1 introuvable.<byte value="xd"/>Vérifiez l&apos;alimentation et les câbles.</translation>
    </message>
    <message>
        <source><byte value="xd"/>Reason: %1</source>
        <translation><byte value="xd"/>Raison : %1</translation>
    </message>
    <message>
        <source>No reading from %1 since %2 s: the run stopped there.</source>
        <translation>Aucune mesure de %1 depuis %2 s : l&apos;acquisition s&apos;est arrêtée là.</translation>
    </message>
    <message>
        <source>%1 stopped sending at %2 s: the run stopped there.</source>
        <translation>%1 a cessé d&apos;envoyer à %2 s : l&apos;acquisition s&apos;est arrêtée là.</translation>
    </message>
    <message>
        <source>%1 measures %2 at %3 s where the channel was set up for %4: the run stopped there.</source>
        <translation>%1 mesure %2 à %3 s alors que la voie était réglée pour %4 : l&apos;acquisition s&apos;est arrêtée là.</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>&amp;Filter</source>
        <translation>&amp;Filtre</translation>
    </message>
    <message>
        <source>&amp;Driver</source>
        <translation>P&amp;ilote</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Port série</translation>
    </message>
    <message>
        <source>Network (TCP)</source>
        <translation>Réseau (TCP)</translation>
    </message>
    <message>
        <source>Network (VXI-11)</source>
        <translation>Réseau (VXI-11)</translation>
    </message>
    <message>
        <source>&amp;Connection</source>
        <translation>&amp;Connexion</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>the driver&apos;s own, or as 9600/8n1</source>
        <translation>celle du pilote, ou comme 9600/8n1</translation>
    </message>
    <message>
        <source>&amp;Baud rate/frame</source>
        <translation>&amp;Vitesse/trame</translation>
    </message>
    <message>
        <source>TCP p&amp;ort</source>
        <translation>P&amp;ort TCP</translation>
    </message>
    <message>
        <source>&amp;Host</source>
        <translation>&amp;Hôte</translation>
    </message>
    <message>
        <source>&amp;Scan</source>
        <translation>&amp;Sonder</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Voies</translation>
    </message>
    <message>
        <source>Channel &amp;1 (gain x1)</source>
        <translation>Voie &amp;1 (gain x1)</translation>
    </message>
    <message>
        <source>Value at level 0</source>
        <translation>Valeur au niveau 0</translation>
    </message>
    <message>
        <source>Value at level 4095</source>
        <translation>Valeur au niveau 4095</translation>
    </message>
    <message>
        <source>Channel &amp;2 (gain x20)</source>
        <translation>Voie &amp;2 (gain x20)</translation>
    </message>
    <message>
        <source>Device se&amp;ttings</source>
        <translation>Réglages de l&apos;appa&amp;reil</translation>
    </message>
    <message>
        <source>%1 — %2 (logic only)</source>
        <translation>%1 — %2 (logique seulement)</translation>
    </message>
    <message>
        <source>Looking…</source>
        <translation>Recherche…</translation>
    </message>
    <message>
        <source>Nothing found by %1.</source>
        <translation>Rien trouvé par %1.</translation>
    </message>
    <message>
        <source>Nothing found by %1: %2</source>
        <translation>Rien trouvé par %1 : %2</translation>
    </message>
    <message>
        <source>One device found.</source>
        <translation>Un appareil trouvé.</translation>
    </message>
    <message>
        <source>%1 devices found.</source>
        <translation>%1 appareils trouvés.</translation>
    </message>
    <message>
        <source>The range of channel %1 gives no level: its value at level 0 and at level 4095 are the same.</source>
        <translation>La plage de la voie %1 ne donne aucun niveau : ses valeurs aux niveaux 0 et 4095 sont les mêmes.</translation>
    </message>
</context>
<context>
    <name>TChartAnalysis</name>
    <message>
        <source>too few points for this model</source>
        <translation>trop peu de points pour ce modèle</translation>
    </message>
    <message>
        <source>one x value only</source>
        <translation>une seule valeur de x</translation>
    </message>
    <message>
        <source>two x values only</source>
        <translation>deux valeurs de x seulement</translation>
    </message>
    <message>
        <source>every x is zero</source>
        <translation>tous les x sont nuls</translation>
    </message>
    <message>
        <source>no period in a constant signal</source>
        <translation>pas de période dans un signal constant</translation>
    </message>
    <message>
        <source>no starting values found in the data</source>
        <translation>pas de valeurs de départ trouvées dans les données</translation>
    </message>
    <message>
        <source>not converged</source>
        <translation>pas de convergence</translation>
    </message>
    <message>
        <source>a value is not a number</source>
        <translation>une valeur n&apos;est pas un nombre</translation>
    </message>
    <message>
        <source>Proportional</source>
        <translation>Proportionnelle</translation>
    </message>
    <message>
        <source>Straight line</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Parabola</source>
        <translation>Parabole</translation>
    </message>
    <message>
        <source>Exponential rise</source>
        <translation>Exponentielle croissante</translation>
    </message>
    <message>
        <source>Exponential decay</source>
        <translation>Exponentielle décroissante</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>Sinusoïde</translation>
    </message>
    <message>
        <source>No fit: %1</source>
        <translation>Pas de modélisation : %1</translation>
    </message>
    <message>
        <source>%1 to %2, %3 points</source>
        <translation>%1 à %2, %3 points</translation>
    </message>
    <message>
        <source>Between the markers</source>
        <translation>Entre les curseurs</translation>
    </message>
    <message>
        <source>Shown window</source>
        <translation>Fenêtre affichée</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Courbe</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Mean (%1)</source>
        <translation>Moyenne (%1)</translation>
    </message>
    <message>
        <source>Min (%1)</source>
        <translation>Min (%1)</translation>
    </message>
    <message>
        <source>t at min (%1)</source>
        <translation>t au min (%1)</translation>
    </message>
    <message>
        <source>Max (%1)</source>
        <translation>Max (%1)</translation>
    </message>
    <message>
        <source>t at max (%1)</source>
        <translation>t au max (%1)</translation>
    </message>
    <message>
        <source>Peak to peak (%1)</source>
        <translation>Crête à crête (%1)</translation>
    </message>
    <message>
        <source>Std dev (%1)</source>
        <translation>Écart type (%1)</translation>
    </message>
    <message>
        <source>RMS (%1)</source>
        <translation>Efficace (%1)</translation>
    </message>
    <message>
        <source>Area (%1·%2)</source>
        <translation>Aire (%1·%2)</translation>
    </message>
    <message>
        <source>Slope (%1/%2)</source>
        <translation>Pente (%1/%2)</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Modélisation</translation>
    </message>
    <message>
        <source>No fit</source>
        <translation>Pas de modélisation</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Paramètre</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Std error</source>
        <translation>Erreur type</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unité</translation>
    </message>
    <message>
        <source>Analysis results</source>
        <translation>Résultats de l&apos;analyse</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>run not saved</source>
        <translation>mesure non enregistrée</translation>
    </message>
    <message>
        <source>%1      File: %2      Board serial number: %3</source>
        <translation>%1      Fichier : %2      Numéro de série de la carte : %3</translation>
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
    <name>TMarkerReadingsPanel</name>
    <message>
        <source>Curve values at the vertical markers</source>
        <translation>Valeurs des courbes aux curseurs verticaux</translation>
    </message>
    <message>
        <source>Hide until the markers are shown again</source>
        <translation>Masquer jusqu&apos;au prochain affichage des curseurs</translation>
    </message>
    <message>
        <source>Curve %1</source>
        <translation>Courbe %1</translation>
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
    <message>
        <source>&amp;About Quindral...</source>
        <translation>À &amp;propos de Quindral...</translation>
    </message>
    <message>
        <source>&amp;Statistics between the markers</source>
        <translation>&amp;Statistiques entre les curseurs</translation>
    </message>
    <message>
        <source>&amp;Fit a model</source>
        <translation>&amp;Modéliser</translation>
    </message>
    <message>
        <source>Fitted &amp;curve</source>
        <translation>&amp;Courbe modélisée</translation>
    </message>
    <message>
        <source>First shown curve</source>
        <translation>Première courbe affichée</translation>
    </message>
    <message>
        <source>&amp;Remove the fit</source>
        <translation>&amp;Retirer la modélisation</translation>
    </message>
    <message>
        <source>&amp;Copy the results</source>
        <translation>Co&amp;pier les résultats</translation>
    </message>
    <message>
        <source>Page &amp;title ...</source>
        <translation>&amp;Titre de la page ...</translation>
    </message>
    <message>
        <source>Page title</source>
        <translation>Titre de la page</translation>
    </message>
    <message>
        <source>Title printed above the chart:</source>
        <translation>Titre imprimé au-dessus du graphique :</translation>
    </message>
    <message>
        <source>&amp;Acquisition</source>
        <translation>&amp;Acquisition</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>Affic&amp;hage</translation>
    </message>
    <message>
        <source>&amp;Continuous acquisition</source>
        <translation>Acquisition &amp;continue</translation>
    </message>
    <message>
        <source>&amp;Vertical markers</source>
        <translation>Curseurs &amp;verticaux</translation>
    </message>
    <message>
        <source>&amp;Horizontal markers</source>
        <translation>Curseurs &amp;horizontaux</translation>
    </message>
    <message>
        <source>&amp;Grid</source>
        <translation>&amp;Grille</translation>
    </message>
    <message>
        <source>&amp;Zoom</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>&amp;Display all</source>
        <translation>&amp;Tout afficher</translation>
    </message>
    <message>
        <source>Back to the previous view</source>
        <translation>Retour à la vue précédente</translation>
    </message>
    <message>
        <source>Forward to the next view</source>
        <translation>Vers la vue suivante</translation>
    </message>
    <message>
        <source>Cancel the zoom or the pan</source>
        <translation>Annuler le zoom ou le déplacement</translation>
    </message>
    <message>
        <source>No board: runs record zeros</source>
        <translation>Pas de carte : les mesures enregistrent des zéros</translation>
    </message>
    <message>
        <source>Recording: %1 s of %2 s, %3 samples</source>
        <translation>Enregistrement : %1 s sur %2 s, %3 échantillons</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Stopped early: %1 s, %2 samples, not saved</source>
        <translation>Arrêté avant la fin : %1 s, %2 échantillons, non enregistré</translation>
    </message>
    <message>
        <source>Recorded: %1 s, %2 samples, not saved</source>
        <translation>Enregistré : %1 s, %2 échantillons, non sauvegardé</translation>
    </message>
    <message>
        <source>Stopped before the first sample: nothing recorded</source>
        <translation>Arrêté avant le premier échantillon : rien enregistré</translation>
    </message>
    <message>
        <source>Recovered after a crash: %1 samples, not saved</source>
        <translation>Récupéré après un plantage : %1 échantillons, non enregistré</translation>
    </message>
    <message>
        <source>Opened %1: %2 s, %3 samples</source>
        <translation>Ouvert %1 : %2 s, %3 échantillons</translation>
    </message>
    <message>
        <source>Saved as %1: %2 s, %3 samples</source>
        <translation>Enregistré sous %1 : %2 s, %3 échantillons</translation>
    </message>
    <message>
        <source>Recovered run</source>
        <translation>Mesure récupérée</translation>
    </message>
    <message>
        <source>New run</source>
        <translation>Nouvelle mesure</translation>
    </message>
    <message>
        <source>Quindral %1<byte value="xd"/>%2<byte value="xd"/><byte value="xd"/>The program of the Quindral acquisition board: two 12-bit channels, one sample every 10 ms.<byte value="xd"/><byte value="xd"/>Board library: %3<byte value="xd"/>%4%5</source>
        <translation>Quindral %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>inconnu</translation>
    </message>
    <message>
        <source> (no board: runs record zeros)</source>
        <translation> (pas de carte : les mesures enregistrent des zéros)</translation>
    </message>
    <message>
        <source>About Quindral</source>
        <translation>À propos de Quindral</translation>
    </message>
    <message>
        <source><byte value="xd"/>Device: %1</source>
        <translation><byte value="xd"/>Appareil : %1</translation>
    </message>
    <message>
        <source>A&amp;nalysis</source>
        <translation>A&amp;nalyse</translation>
    </message>
    <message>
        <source>A run is in progress. Stop it and connect the board now?</source>
        <translation>Une acquisition est en cours. L&apos;arrêter et connecter la carte maintenant ?</translation>
    </message>
    <message>
        <source>Co&amp;nnect the board</source>
        <translation>Co&amp;nnecter la carte</translation>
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
