// The Qt window of a form reaches the window model: the first show runs
// OnShow while the window is hidden and shows what it set, and every close
// goes through the close query. On Qt's offscreen platform, which places
// windows as Wayland does: the window system keeps the normal bounds.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "FormWindow.h"
#include "korvel/gui/Application.h"

namespace {

TApplication* App = nullptr;

class QtFormWindow : public ::testing::Test {
protected:
    QtFormWindow() {
        TForm::TDefinition D;
        D.Bounds = {193, 126, 465, 350};
        Form = std::make_unique<TForm>(nullptr, D);
        Window = std::make_unique<TFormWindow>(*Form, *App);
        Window->OnClosed = [this] { ++Closed; };
    }

    std::unique_ptr<TForm> Form;
    std::unique_ptr<TFormWindow> Window;
    int Closed = 0;
};

TEST_F(QtFormWindow, RunsOnShowWhileHiddenAndShowsWhatItSet) {
    bool HiddenDuringOnShow = false;
    Form->OnShow = [&](TComponent*) {
        HiddenDuringOnShow = !Window->isVisible();
        Form->SetBoundsRect({100, 80, 400, 300});
        Form->SetWindowState(wsMaximized);
        EXPECT_EQ(Form->BoundsRect(), (TBounds{100, 80, 400, 300}));
    };
    Window->ShowFirstTime();
    EXPECT_TRUE(HiddenDuringOnShow);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form->WindowState(), wsMaximized);
}

TEST_F(QtFormWindow, EveryCloseGoesThroughTheCloseQuery) {
    Window->ShowFirstTime();
    int Asked = 0;
    bool Allow = false;
    Form->OnCloseQuery = [&](TComponent*, bool& CanClose) {
        ++Asked;
        CanClose = Allow;
    };
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Closed, 0);
    EXPECT_TRUE(Window->isVisible());
    Allow = true;
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(Closed, 1);
}

}  // namespace

int main(int argc, char** argv) {
    // No display needed: the window lives on Qt's offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication Application(argc, argv);
    App = &Application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
