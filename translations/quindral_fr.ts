<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CommandLine</name>
    <message>
        <source>The printed page, as File &gt; Print writes a PDF file</source>
        <translation>La page imprimée, telle que Fichier &gt; Imprimer l&apos;écrit dans un fichier PDF</translation>
    </message>
    <message>
        <source>Usage: quindral --export KIND --output FILE|FOLDER RUN.qndr...
       quindral --list-exports | --version | --help
</source>
        <translation>Usage : quindral --export KIND --output FILE|FOLDER RUN.qndr...
        quindral --list-exports | --version | --help
</translation>
    </message>
    <message>
        <source>with several runs, --output names an existing folder: %1</source>
        <translation>avec plusieurs enregistrements, --output désigne un dossier existant : %1</translation>
    </message>
    <message>
        <source>the run could not be read</source>
        <translation>l&apos;enregistrement n&apos;a pas pu être lu</translation>
    </message>
    <message>
        <source>not exported: %1 was written from another run already</source>
        <translation>non exporté : %1 a déjà été écrit à partir d&apos;un autre enregistrement</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>le fichier n&apos;a pas pu être écrit</translation>
    </message>
    <message>
        <source>Exports run files without a window, byte for byte as File &gt; Export and File &gt; Print write them.</source>
        <translation>Exporte des fichiers d&apos;enregistrement sans fenêtre, octet pour octet comme Fichier &gt; Exporter et Fichier &gt; Imprimer les écrivent.</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Affiche cette aide.</translation>
    </message>
    <message>
        <source>Shows the program&apos;s version.</source>
        <translation>Affiche la version du programme.</translation>
    </message>
    <message>
        <source>Lists the kinds --export writes, one a line: its name, a tab, what it is.</source>
        <translation>Liste les types qu&apos;écrit --export, un par ligne : son nom, une tabulation, ce qu&apos;il est.</translation>
    </message>
    <message>
        <source>Writes each run as KIND: %1.</source>
        <translation>Écrit chaque enregistrement au type KIND : %1.</translation>
    </message>
    <message>
        <source>The file written for one run; for several, the existing folder that receives one file a run, named after the run with the kind&apos;s extension.</source>
        <translation>Le fichier écrit pour un enregistrement ; pour plusieurs, le dossier existant qui reçoit un fichier par enregistrement, nommé d&apos;après l&apos;enregistrement avec l&apos;extension du type.</translation>
    </message>
    <message>
        <source>The run files to export.</source>
        <translation>Les fichiers d&apos;enregistrement à exporter.</translation>
    </message>
    <message>
        <source>Exit codes: 0 every run written; 1 a run refused or a file not written, named on the error output with the reason; 2 a command line that cannot be followed.
</source>
        <translation>Codes de sortie : 0 tous les enregistrements écrits ; 1 un enregistrement refusé ou un fichier non écrit, nommé sur la sortie d&apos;erreur avec la raison ; 2 une ligne de commande impossible à suivre.
</translation>
    </message>
    <message>
        <source>--export KIND is needed</source>
        <translation>--export KIND est nécessaire</translation>
    </message>
    <message>
        <source>no export kind &quot;%1&quot;; the kinds are %2</source>
        <translation>aucun type d&apos;export « %1 » ; les types sont %2</translation>
    </message>
    <message>
        <source>--output FILE|FOLDER is needed</source>
        <translation>--output FILE|FOLDER est nécessaire</translation>
    </message>
    <message>
        <source>no run file named</source>
        <translation>aucun fichier d&apos;enregistrement donné</translation>
    </message>
</context>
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
    <message>
        <source>The file is damaged: </source>
        <translation>Le fichier est endommagé : </translation>
    </message>
    <message>
        <source>it holds %1 bytes, fewer than its header of %2</source>
        <translation>il contient %1 octets, moins que son en-tête de %2</translation>
    </message>
    <message>
        <source>it announces %1 samples</source>
        <translation>il annonce %1 échantillons</translation>
    </message>
    <message>
        <source>it announces %1 samples, more than the %2 of the longest run</source>
        <translation>il annonce %1 échantillons, plus que les %2 de la mesure la plus longue</translation>
    </message>
    <message>
        <source>%1 samples need %2 bytes, it holds %3</source>
        <translation>%1 échantillons demandent %2 octets, il en contient %3</translation>
    </message>
    <message>
        <source>its time step is %1 s</source>
        <translation>son pas de temps est de %1 s</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a run Quindral can read. The file is damaged: %2</source>
        <translation>« %1 » n’est pas une mesure que Quindral sait lire. Le fichier est endommagé : %2</translation>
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
    <name>RunJournal</name>
    <message>
        <source>another program removed the run journal</source>
        <translation>un autre programme a supprimé le journal d’acquisition</translation>
    </message>
    <message>
        <source>another program cut the run journal short</source>
        <translation>un autre programme a tronqué le journal d’acquisition</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings cannot be stored in %1.<byte value="xd"/>The changes last until the program ends.</source>
        <translation>Les réglages ne peuvent pas être enregistrés dans %1.<byte value="xd"/>Les changements valent jusqu’à la fin du programme.</translation>
    </message>
    <message>
        <source>The settings are not read from %1, which is not a file.<byte value="xd"/>The changes last until the program ends.</source>
        <translation>Les réglages ne sont pas lus depuis %1, qui n’est pas un fichier.<byte value="xd"/>Les changements valent jusqu’à la fin du programme.</translation>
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
    <message>
        <source>Damped sine</source>
        <translation>Sinusoïde amortie</translation>
    </message>
    <message>
        <source>too few points for a standard error</source>
        <translation>trop peu de points pour une erreur type</translation>
    </message>
    <message>
        <source>the values are too large to fit</source>
        <translation>des valeurs trop grandes pour un ajustement</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>mémoire insuffisante</translation>
    </message>
    <message>
        <source>The data do not determine this fit: the error of %1 exceeds its value</source>
        <translation>Les données ne déterminent pas cet ajustement : l’erreur de %1 dépasse sa valeur</translation>
    </message>
    <message>
        <source>the data do not determine this fit</source>
        <translation>les données ne déterminent pas cet ajustement</translation>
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
    <name>TFormula</name>
    <message>
        <source>unexpected operator</source>
        <translation>opérateur inattendu</translation>
    </message>
    <message>
        <source>unknown name</source>
        <translation>nom inconnu</translation>
    </message>
    <message>
        <source>the formula ends too early</source>
        <translation>la formule s’arrête trop tôt</translation>
    </message>
    <message>
        <source>unexpected comma</source>
        <translation>virgule inattendue</translation>
    </message>
    <message>
        <source>an operator is missing</source>
        <translation>il manque un opérateur</translation>
    </message>
    <message>
        <source>unexpected parenthesis</source>
        <translation>parenthèse inattendue</translation>
    </message>
    <message>
        <source>a parenthesis is not closed</source>
        <translation>une parenthèse n’est pas fermée</translation>
    </message>
    <message>
        <source>too many arguments</source>
        <translation>trop d’arguments</translation>
    </message>
    <message>
        <source>too few arguments</source>
        <translation>pas assez d’arguments</translation>
    </message>
    <message>
        <source>the formula is empty</source>
        <translation>la formule est vide</translation>
    </message>
    <message>
        <source>an incomplete condition</source>
        <translation>une condition incomplète</translation>
    </message>
    <message>
        <source>not a formula</source>
        <translation>ce n’est pas une formule</translation>
    </message>
    <message>
        <source>%1 at character %2</source>
        <translation>%1 au caractère %2</translation>
    </message>
    <message>
        <source>a curve cannot be assigned</source>
        <translation>une courbe ne peut pas recevoir de valeur</translation>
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
    <name>TQtDialogs</name>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Ne pas enregistrer</translation>
    </message>
</context>
<context>
    <name>TSampleTiming</name>
    <message>
        <source>1 late sample</source>
        <translation>1 échantillon en retard</translation>
    </message>
    <message>
        <source>%1 late samples</source>
        <translation>%1 échantillons en retard</translation>
    </message>
    <message>
        <source>1 missed sample</source>
        <translation>1 échantillon manqué</translation>
    </message>
    <message>
        <source>%1 missed samples</source>
        <translation>%1 échantillons manqués</translation>
    </message>
    <message>
        <source>The computer was suspended for %1: the run ends with the %2 samples taken before.</source>
        <translation>L’ordinateur a été mis en veille pendant %1 : l’enregistrement s’arrête aux %2 échantillons pris avant.</translation>
    </message>
</context>
<context>
    <name>TSignalMeasures</name>
    <message>
        <source>fewer than two crossings of the mean</source>
        <translation>moins de deux passages par la moyenne</translation>
    </message>
    <message>
        <source>too few points</source>
        <translation>trop peu de points</translation>
    </message>
    <message>
        <source>the signal is flat</source>
        <translation>le signal est plat</translation>
    </message>
    <message>
        <source>not one whole period</source>
        <translation>pas une seule période entière</translation>
    </message>
    <message>
        <source>no whole rising edge</source>
        <translation>aucun front montant entier</translation>
    </message>
    <message>
        <source>no whole falling edge</source>
        <translation>aucun front descendant entier</translation>
    </message>
    <message>
        <source>no rising edge</source>
        <translation>aucun front montant</translation>
    </message>
    <message>
        <source>too few points for a spectrum</source>
        <translation>trop peu de points pour un spectre</translation>
    </message>
    <message>
        <source>no sampling step</source>
        <translation>aucun pas d’échantillonnage</translation>
    </message>
    <message>
        <source>the stretch has a gap</source>
        <translation>la plage contient une lacune</translation>
    </message>
</context>
<context>
    <name>TStepChoice</name>
    <message>
        <source>d</source>
        <translation>j</translation>
    </message>
    <message>
        <source>From %1 s to %2 s (%3) at a step of %4</source>
        <translation>De %1 s à %2 s (%3) au pas de %4</translation>
    </message>
    <message>
        <source>%1 s is outside the total times of a run. %2 s was taken.<byte value="xd"/>%3.</source>
        <translation>%1 s est hors des durées possibles d’un enregistrement. %2 s a été retenu.<byte value="xd"/>%3.</translation>
    </message>
</context>
<context>
    <name>TTrigger</name>
    <message>
        <source>%1 falling through %2</source>
        <translation>%1 descendant sous %2</translation>
    </message>
    <message>
        <source>%1 rising through %2</source>
        <translation>%1 montant au-dessus de %2</translation>
    </message>
    <message>
        <source>Starting in %1 s, then waiting: %2</source>
        <translation>Départ dans %1 s, puis attente : %2</translation>
    </message>
    <message>
        <source>Waiting: %1</source>
        <translation>Attente : %1</translation>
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
        <source>Length of the next run, from %1 to %2 s: type it and press Enter</source>
        <translation>Durée de la prochaine mesure, de %1 à %2 s : tapez-la puis Entrée</translation>
    </message>
    <message>
        <source>from %1 to %2 s</source>
        <translation>de %1 à %2 s</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number of seconds: the next run takes %2 s (%3).</source>
        <translation>« %1 » n’est pas un nombre de secondes : la prochaine mesure durera %2 s (%3).</translation>
    </message>
    <message>
        <source>%1 s is shorter than the shortest run: the next run takes %2 s (%3).</source>
        <translation>%1 s est en deçà de la mesure la plus courte : la prochaine mesure durera %2 s (%3).</translation>
    </message>
    <message>
        <source>%1 s is longer than the longest run: the next run takes %2 s (%3).</source>
        <translation>%1 s dépasse la mesure la plus longue : la prochaine mesure durera %2 s (%3).</translation>
    </message>
    <message>
        <source>Save the recorded run before a new run replaces it?</source>
        <translation>Enregistrer l’acquisition avant qu’une nouvelle mesure la remplace ?</translation>
    </message>
    <message>
        <source>curve %1</source>
        <translation>courbe %1</translation>
    </message>
    <message>
        <source>%1 written: %2 of %3 points, %4, %5.</source>
        <translation>%1 écrit : %2 points sur %3, %4, %5.</translation>
    </message>
    <message>
        <source>the zoomed window</source>
        <translation>la fenêtre zoomée</translation>
    </message>
    <message>
        <source>the whole run</source>
        <translation>toute la mesure</translation>
    </message>
    <message>
        <source>no curve shown</source>
        <translation>aucune courbe affichée</translation>
    </message>
    <message>
        <source>The recording started %1 did not end. It holds more samples than the longest run: the first %2 can be recovered.<byte value="xd"/>Recover them?</source>
        <translation>L’enregistrement commencé le %1 ne s’est pas terminé. Il contient plus d’échantillons que la plus longue acquisition : les %2 premiers peuvent être récupérés.<byte value="xd"/>Les récupérer ?</translation>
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
