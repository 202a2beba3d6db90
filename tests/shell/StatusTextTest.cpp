// The status text drawn from its glyph cache shows the pixels the label itself would draw;
// a text the cache cannot draw alone is left to the label.

#include "shell/StatusText.h"
#include "support/SavePng.h"
#include "support/WidgetApp.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage Drawn(QLabel& label, const QString& text) {
  label.setText(text);
  QImage image(label.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  label.render(&image);
  return image;
}

TEST(StatusText, DrawsThePixelsOfTheLabelAndLeavesOtherTextsToIt) {
  EnsureWidgetApp();
  QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"});
  QFont font("MS Sans Serif");
  font.setPointSize(8);
  QLabel label;
  TStatusText status;
  for (QLabel* l : std::initializer_list<QLabel*>{&label, &status}) {
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setFixedSize(520, 17);
  }
  const struct {
    QString Text;
    bool FromGlyphs;
  } cases[] = {
      {"Recording: 0.00 s of 10.00 s, 0 samples", true},
      {"Recording: 1234.56 s of 2500.00 s, 123457 samples", true},
      {QString::fromUtf8("Enregistrement : 12,34 s sur 2500,00 s, 1235 échantillons"), true},
      {"Saved as Tally WAVY fjord AV Ty To.qndr: 10.03 s, 1004 samples", true},
      {"", true},
      // as long as the one before, with the same end, which lies elsewhere
      {"Saved as iii.qndr: 10.03 s, 1004 samples", true},
      {"Saved as WWW.qndr: 10.03 s, 1004 samples", true},
      // a combining accent, a ligature and a right-to-left name are the shaper's
      {QString::fromUtf8("Opened e\u0301te\u0301.qndr"), false},
      {QString::fromUtf8("Opened \ufb01le.qndr"), false},
      {QString::fromUtf8("Opened \u0645\u0644\u0641.qndr"), false},
  };
  QImage shown(520, 17 * static_cast<int>(std::size(cases)), QImage::Format_RGB32);
  QPainter sheet(&shown);
  int row = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(status.DrawnFromGlyphs(c.Text), c.FromGlyphs) << c.Text.toStdString();
    const QImage ours = Drawn(status, c.Text);
    EXPECT_EQ(ours, Drawn(label, c.Text)) << c.Text.toStdString();
    EXPECT_EQ(status.text(), c.Text);
    sheet.drawImage(0, 17 * row++, ours);
  }
  sheet.end();
  SavePng(shown, "status_text");
}

} // namespace

// A new text is painted again only around the glyphs that changed: neither the words before them
// nor those after them that kept their places; all that follows a change of width; the whole of
// the label for a text it draws itself.
TEST(StatusText, PaintsAgainOnlyWhatANewTextChanged) {
  EnsureWidgetApp();
  TStatusText status;
  status.setFixedSize(520, 17);
  const QFontMetrics metrics(status.font());
  const auto x = [&](const QString& head) { return metrics.horizontalAdvance(head); };
  const QString was = "Recording: 1.20 s of 10.00 s, 121 samples";
  const struct {
    QString Now;
    int From, To; // the columns that must be painted again lie within [From, To)
  } cases[] = {
      {"Recording: 1.40 s of 10.00 s, 141 samples", x("Recording: 1."), x("Recording: 1.40 s of 10.00 s, 14")},
      {"Recording: 1.20 s of 10.00 s, 122 samples", x("Recording: 1.20 s of 10.00 s, 12"),
       x("Recording: 1.20 s of 10.00 s, 122")},
      {"Recording: 11.20 s of 10.00 s, 121 samples", x("Recording: 1"), 520},
  };
  for (const auto& c : cases) {
    const QRect part = status.ChangedPart(was, c.Now).boundingRect();
    EXPECT_FALSE(part.isEmpty()) << c.Now.toStdString();
    EXPECT_GE(part.left(), c.From - 3) << c.Now.toStdString();
    EXPECT_LE(part.right(), c.To + 3) << c.Now.toStdString();
  }
  EXPECT_TRUE(status.ChangedPart(was, was).isEmpty());
  EXPECT_EQ(status.ChangedPart(was, QString::fromUtf8("Opened e\u0301te\u0301.qndr")), QRegion(status.contentsRect()));
}
