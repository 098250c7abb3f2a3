// What the operator reads on the scope: charts with a legend and axis titles, a profile
// with a title, and a panel that fits a 1024 x 768 screen.
#include <QImage>

#include "platform/panel_registry.h"
#include "platform/widgets.h"
#include "scope_helpers.h"

using namespace vemo;

namespace {

class ScopeLayout : public AppFixture {};

TEST_F(ScopeLayout, HistoryChartsNameTheirTracesAndAxesTheProfileHasATitle) {
  const std::pair<int, const char*> charts[] = {{PARAPANEL_GRAPHNORM, "NORM,upper band,lower band"},
                                                {PARAPANEL_GRAPHINT, "INT,upper band,lower band"},
                                                {PARAPANEL_GRAPHGF, "GF,upper band,lower band"},
                                                {PARAPANEL_GRAPHRAW, "CH_REF,CH_DIR,CH_DIF"}};
  for (const auto& [control, legend] : charts) {
    auto* chart = qobject_cast<StripChart*>(widget(parapanel, control));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->property("traceNames").toString().toStdString(), legend);
    EXPECT_TRUE(chart->property("yTitle").toString().contains('[')) << legend;  // with its unit
    EXPECT_FALSE(chart->property("xTitle").toString().isEmpty()) << legend;
  }
  auto* profile = qobject_cast<StripChart*>(widget(parapanel, PARAPANEL_GRAPHPROFILE));
  ASSERT_NE(profile, nullptr);
  EXPECT_FALSE(profile->property("title").toString().isEmpty());

  // The legend is drawn in a row above the plot, at its right end.
  auto* gf = qobject_cast<StripChart*>(widget(parapanel, PARAPANEL_GRAPHGF));
  gf->resize(480, 240);
  QImage withLegend(gf->size(), QImage::Format_RGB32);
  gf->render(&withLegend);
  const QString names = gf->property("traceNames").toString();
  gf->setProperty("traceNames", QString());
  QImage without(gf->size(), QImage::Format_RGB32);
  gf->render(&without);
  gf->setProperty("traceNames", names);
  EXPECT_NE(withLegend.copy(240, 0, 240, 40), without.copy(240, 0, 240, 40));
}

TEST_F(ScopeLayout, TheScopeFitsA1024By768Screen) {
  QWidget* root = PanelOf(parapanel)->root;
  const QSize needed = root->minimumSizeHint().expandedTo(root->minimumSize());
  EXPECT_LE(needed.width(), 1024);
  EXPECT_LE(needed.height(), 768 - 40);  // the window's title bar and a task bar
}

}  // namespace
