/*
 * Builds the main window under an installed translation and compares its shown texts with the
 * expected ones. The French case also checks that labels still fit their boxes and that a message
 * made from typed input comes out translated with its numbers. English and German keep the source
 * texts. TranslatedWindowTest calls RemoveTranslations after the base tear-down, and each test
 * installs its locale before Start builds the window.
 */
#include "files/OpenSaveExport.h"
#include "shell/MainWindowFixture.h"
#include "shell/Saisie.h"
#include "shell/Translations.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>

namespace {

class TranslatedWindowTest : public MainWindowTest {
protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    RemoveTranslations();
  }
};

// Every label's text inside its box, as French texts are longer.
void ExpectInside(QWidget* box) {
  for (QLabel* child : box->findChildren<QLabel*>()) {
    // The rectangle is what the label asks for, its position plus its size hint, not its current
    // geometry, so a label cut short by its box still fails.
    const QRect wanted(child->pos(), child->sizeHint());
    EXPECT_TRUE(box->rect().contains(wanted)) << child->objectName().toStdString();
  }
}

// A button's hint without the key that follows it in brackets.
QString Hint(const QWidget* button) { return button->toolTip().section(" (", 0, 0); }

} // namespace

TEST_F(TranslatedWindowTest, FrenchLocaleGivesFrenchMenusHintsAndBoxes) {
  // InstallTranslations reports whether a translation was found; it runs before Start so the
  // window is built under French.
  ASSERT_TRUE(InstallTranslations(QLocale(QLocale::French, QLocale::France)));
  Start();
  const std::pair<QString, QString> texts[] = {
      {Window->Fichier1->title(), "&Fichier"},
      {Window->Ouvrir1->text(), "&Ouvrir"},
      {Window->Enregistrersous1->text(), "&Enregistrer ..."},
      {Window->Exporter1->title(), "E&xporter ..."},
      {Window->Quitter1->text(), "&Quitter"},
      {Hint(Window->btnTpsReel), "Acquisition continue"},
      {Hint(Window->btnUnZoom), "Tout afficher"},
      {Window->gbxCurseurs->title(), "Curseurs "},
      {Window->Label10->text(), "Durée totale"},
      {Window->CurveEntry(1)->text(), "Gain x20"},
      {Window->ExportEntry(ExportCsv)->text(), "CSV (fichier texte Excel)"},
  };
  for (const auto& [shown, french] : texts) EXPECT_EQ(shown, french);
  // Only the prefix is compared, as the rest of this text is not fixed here.
  EXPECT_TRUE(Window->MenuSN->text().startsWith("N° de série : "));
  ExpectInside(Window->gbxCurseurs);
  ExpectInside(Window->ebxGroupFFT);
  // the label ends before the box it names
  EXPECT_LT(Window->Label10->x() + Window->Label10->sizeHint().width(), Window->ebxTotalTime->x());
}

// Any other language, English among them, keeps the source texts.
TEST_F(TranslatedWindowTest, OtherLocalesKeepTheEnglishTexts) {
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
    EXPECT_FALSE(InstallTranslations(locale));
    Start();
    EXPECT_EQ(Window->Fichier1->title(), "&File");
    EXPECT_EQ(Hint(Window->btnTpsReel), "Continuous acquisition");
    // Dropping the window lets the next locale's Start build a fresh one.
    Window.reset();
  }
}

namespace {

// A time the box cannot take as typed is told: what the next run takes, and the range.
TEST_F(TranslatedWindowTest, TheTotalTimeBoxTellsWhatItTookInBothLanguages) {
  const struct {
    const char* Typed;
    const char* English;
    const char* French;
  } cases[] = {
      {"30 s", "\"30 s\" is not a number of seconds: the next run takes 1 s (from 1 to 2500 s).",
       "« 30 s » n’est pas un nombre de secondes : la prochaine mesure durera 1 s (de 1 à 2500 s)."},
      {"abc", "\"abc\" is not a number of seconds: the next run takes 1 s (from 1 to 2500 s).",
       "« abc » n’est pas un nombre de secondes : la prochaine mesure durera 1 s (de 1 à 2500 s)."},
      {"3000", "3000 s is longer than the longest run: the next run takes 2500 s (from 1 to 2500 s).",
       "3000 s dépasse la mesure la plus longue : la prochaine mesure durera 2500 s (de 1 à 2500 s)."},
      {"0,5", "0,5 s is shorter than the shortest run: the next run takes 1 s (from 1 to 2500 s).",
       "0,5 s est en deçà de la mesure la plus courte : la prochaine mesure durera 1 s (de 1 à 2500 s)."},
      {"12", "", ""},
  };
  for (const bool french : {false, true}) {
    if (french) {
      ASSERT_TRUE(InstallTranslations(QLocale(QLocale::French, QLocale::France)));
    }
    Start();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Typed);
      // Clearing the note first means the accepted "12" must leave it empty rather than keep the
      // previous case's message.
      Window->TellUser("");
      Window->ebxTotalTime->setText(QString::fromUtf8(c.Typed));
      // The expected messages show the clamping: 3000 above the 2500 s limit becomes 2500, 0,5
      // below 1 s becomes 1, and text that reads as no number falls back to 1.
      Window->ebxTotalTimeKeyPress(KeyEnter);
      EXPECT_EQ(Window->LastNote().toStdString(), french ? c.French : c.English);
    }
    // As the last case, "12" decides the time left requested.
    EXPECT_EQ(RequestedTotalTime, 12.0);
    // The box's hint carries the same range in the window's language.
    EXPECT_TRUE(Window->ebxTotalTime->toolTip().contains(french ? "de 1 à 2500 s" : "from 1 to 2500 s"));
    Window.reset();
  }
}

} // namespace
