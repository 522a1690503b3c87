// A panel's widget with a path wider than itself, on Qt's offscreen
// platform: it draws the path's beginning and its file name with "…"
// between, within its width, and keeps the whole path as its tooltip and
// accessible description.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <memory>

#include "ControlWidgets.h"
#include "PathPanel.h"
#include "TextCodec.h"
#include "korvel/gui/Forms.h"

namespace {

Text LongPath() {
    return LongPathUnder("/home/taro/", '/', "korvel.ini");
}

class PanelWidget : public ::testing::Test, protected TPathPanelForm {
protected:
    PanelWidget() {
        Window = std::make_unique<QWidget>();
        Widget = new TPanelWidget(*Panel, Window.get());
        Window->show();  // a hidden widget hears of its resizes only when shown
    }
    ~PanelWidget() override {
        delete Widget;  // before the model it shows
        Window.reset();
    }

    std::unique_ptr<QWidget> Window;
    TPanelWidget* Widget;
};

TEST_F(PanelWidget, AWidePathShowsItsBeginningAndItsFileNameAndKeepsTheWholeForTheTooltip) {
    const Text Short = "/home/taro/korvel/korvel.ini";
    for (const Text& Path : {LongPath(), Short}) {
        ASSERT_TRUE(Path == Short || textcodec::ToQString(Path).size() == 300) << Path.size();
        Panel->SetCaption(Path);
        const QString Whole = textcodec::ToQString(Path);
        const QString Shown = Widget->text();
        EXPECT_EQ(Widget->toolTip(), Whole) << Path;
        EXPECT_EQ(Widget->accessibleDescription(), Whole) << Path;
        EXPECT_EQ(Panel->Caption(), Path) << Path;
        if (Path == Short) {
            EXPECT_EQ(Shown, Whole) << Path;
            continue;
        }
        EXPECT_LE(QFontMetrics(Widget->font()).horizontalAdvance(Shown),
                  Widget->contentsRect().width())
            << Path << " shown as " << Shown.toStdString();
        EXPECT_TRUE(Shown.startsWith(QStringLiteral("/home/"))) << Shown.toStdString();
        EXPECT_TRUE(Shown.contains(QString::fromUtf8("…"))) << Shown.toStdString();
        EXPECT_TRUE(Shown.endsWith(QStringLiteral("/korvel.ini"))) << Shown.toStdString();
        EXPECT_LT(Shown.size(), Whole.size()) << Shown.toStdString();
    }
}

TEST_F(PanelWidget, AWiderPanelShowsMoreOfThePathAndAllOfItWhenItFits) {
    const Text Path = "/home/taro/Documents/OneDrive/korvel/korvel.ini";
    Panel->SetCaption(Path);
    const QString Whole = textcodec::ToQString(Path);
    const int Needed = QFontMetrics(Widget->font()).horizontalAdvance(Whole);
    Widget->resize(Needed / 2, Widget->height());
    const QString Narrow = Widget->text();
    EXPECT_TRUE(Narrow.contains(QString::fromUtf8("…"))) << Narrow.toStdString();
    EXPECT_TRUE(Narrow.endsWith(QStringLiteral("/korvel.ini"))) << Narrow.toStdString();
    Widget->resize(Needed + 40, Widget->height());
    EXPECT_EQ(Widget->text(), Whole);
}

}  // namespace

int main(int argc, char** argv) {
    // No display needed: the widget lives on Qt's offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
