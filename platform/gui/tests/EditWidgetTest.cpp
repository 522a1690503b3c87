// The text field's widget as the user reaches it: keys, an input method's
// composition and commit, and pastes, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <functional>
#include <memory>
#include <string>

#include "ControlWidgets.h"
#include "korvel/gui/Forms.h"

namespace {

QString U(const char* Utf8) {
    return QString::fromUtf8(Utf8);
}

// A form with one field, shown by its widget in a plain parent widget.
class EditWidget : public ::testing::Test {
protected:
    EditWidget() {
        TForm::TDefinition D;
        D.Bounds = {0, 0, 465, 350};
        form_ = std::make_unique<TForm>(nullptr, D);
        Edit = new TEdit(form_.get(),
                         TEdit::TDefinition{.Bounds = {16, 224, 425, 23}, .Text = {}, .Font = {}});
        Window = std::make_unique<QWidget>();
        Field = new TEditWidget(*Edit, Window.get());
    }
    ~EditWidget() override {
        delete Field;  // before the model it shows
        Window.reset();
    }

    // The field holds Bytes, with Length characters from Start selected.
    void Select(const Text& Bytes, int Start, int Length) {
        Edit->SetText(Bytes);
        Field->setSelection(Start, Length);
    }

    void Type(const QString& Text) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Text);
        QApplication::sendEvent(Field, &Press);
    }
    void Compose(const QString& Preedit) {
        QInputMethodEvent E(Preedit, {});
        QApplication::sendEvent(Field, &E);
    }
    void Commit(const QString& Text) {
        QInputMethodEvent E;
        E.setCommitString(Text);
        QApplication::sendEvent(Field, &E);
    }
    void Paste(const QString& Text) {
        QApplication::clipboard()->setText(Text);
        Field->paste();
    }

    QLabel* Note() const { return Window->findChild<QLabel*>(QStringLiteral("RefusalNote")); }
    QString ShownNote() const {
        return Note() && Note()->isVisibleTo(Window.get()) ? Note()->text() : QString();
    }

    TEdit* Edit;
    std::unique_ptr<QWidget> Window;
    TEditWidget* Field;

private:
    std::unique_ptr<TForm> form_;
};

// Each way text reaches the field.
enum TWay { Typed, Committed, ComposedAndCommitted, Pasted };
const char* const WayNames[] = {"typed", "committed", "composed and committed", "pasted"};

class EditWidgetInput : public EditWidget {
protected:
    void Enter(TWay Way, const QString& Text) {
        switch (Way) {
            case Typed:
                Type(Text);
                break;
            case Committed:
                Commit(Text);
                break;
            case ComposedAndCommitted:
                Compose(U("へんかんちゅう"));
                Commit(Text);
                break;
            case Pasted:
                Paste(Text);
                break;
        }
    }
};

TEST_F(EditWidgetInput, TakesEitherFormOfALookAlikeAndKeepsTheCodePageBytes) {
    struct Case {
        const char* Utf8;
        Text Bytes;  // what the file gets, after "ab"
    };
    const Case Cases[] = {
        {"１〜２", "\x82\x50\x81\x60\x82\x51"},  // JIS wave dash, as Mozc commits it
        {"１～２", "\x82\x50\x81\x60\x82\x51"},  // the Microsoft form
        {"‖−—", "\x81\x61\x81\x7C\x81\x5C"},
        {"¢£¬", "\x81\x91\x81\x92\x81\xCA"},
    };
    for (TWay Way : {Typed, Committed, ComposedAndCommitted, Pasted})
        for (const Case& C : Cases) {
            Edit->SetText("ab");
            Field->end(false);
            Enter(Way, U(C.Utf8));
            EXPECT_EQ(Edit->GetText(), "ab" + C.Bytes) << WayNames[Way] << " " << C.Utf8;
            EXPECT_EQ(ShownNote(), QString()) << WayNames[Way] << " " << C.Utf8;
        }
}

// The field as it was, selection, cursor and bytes included, with a note.
TEST_F(EditWidgetInput, ARefusedCharacterLeavesTheFieldAsItWasAndSaysWhy) {
    // A code the code page has twice, which the field shows as stand-ins
    // for its two bytes so as to give back these very bytes, then "cdef".
    const Text Original =
        "\xED\x40"
        "cdef";
    struct Case {
        const char* Utf8;
        const char* Note;
    };
    const Case Cases[] = {
        {"♥", "「♥」は設定ファイルに保存できない文字です。"},
        {"x🍣y", "「🍣」は設定ファイルに保存できない文字です。"},
        {"森鷗外", "「鷗」は設定ファイルに保存できない文字です。"},
        {"1\n2", "改行は設定ファイルに保存できません。"},
        {"한\r\n", "改行は設定ファイルに保存できません。"},  // lines, before their characters
        {"\xEF\x9E\x81",
         "「\xEF\x9E\x81」は設定ファイルに保存できない文字です。"},  // a byte's stand-in
    };
    for (TWay Way : {Typed, Committed, ComposedAndCommitted, Pasted})
        for (const Case& C : Cases)
            for (bool Backwards : {false, true}) {
                const std::string Tag = std::string(WayNames[Way]) + " " + C.Utf8 +
                                        (Backwards ? " over a backward selection" : "");
                Select(Original, Backwards ? 4 : 2, Backwards ? -2 : 2);  // "cd"
                const QString Shown = Field->text();
                Enter(Way, U(C.Utf8));
                EXPECT_EQ(Field->text(), Shown) << Tag;
                EXPECT_EQ(Field->selectedText(), U("cd")) << Tag;
                EXPECT_EQ(Field->cursorPosition(), Backwards ? 2 : 4) << Tag;
                EXPECT_EQ(Edit->GetText(), Original) << Tag;
                EXPECT_EQ(ShownNote(), U(C.Note)) << Tag;
            }
}

TEST_F(EditWidgetInput, TheNoteGoesWithTheNextKeyAndTheSelectionTakesIt) {
    for (TWay Way : {Typed, Committed, ComposedAndCommitted, Pasted}) {
        Select("abcdef", 2, 2);
        Enter(Way, U("♥"));
        ASSERT_NE(ShownNote(), QString()) << WayNames[Way];
        Type(U("Z"));
        EXPECT_EQ(ShownNote(), QString()) << WayNames[Way];
        EXPECT_EQ(Edit->GetText(), "abZef") << WayNames[Way];
    }
}

// A field that takes at most six bytes, whichever way the text comes.
TEST_F(EditWidgetInput, ALimitInBytesRefusesWhatWouldGoBeyondIt) {
    Edit->SetMaxLength(6);
    struct Case {
        int Start, Length;
        const char* Entered;
        Text After;  // the field's bytes afterwards
        const char* Note;
    };
    const Case Cases[] = {
        {4, 0, "日", "abcd\x93\xFA", ""},
        {4, 0, "日本", "abcd", "この欄には6バイトまでしか入力できません。"},
        {4, 0, "xyz", "abcd", "この欄には6バイトまでしか入力できません。"},
        {2, 2, "日本", "ab\x93\xFA\x96\x7B", ""},  // over the selection: six
        {4, 0, "♥", "abcd", "「♥」は設定ファイルに保存できない文字です。"},
    };
    for (TWay Way : {Typed, Committed, ComposedAndCommitted, Pasted})
        for (const Case& C : Cases) {
            const std::string Tag = std::string(WayNames[Way]) + " " + C.Entered;
            Select("abcd", C.Start, C.Length);
            Enter(Way, U(C.Entered));
            EXPECT_EQ(Edit->GetText(), C.After) << Tag;
            EXPECT_EQ(ShownNote(), U(C.Note)) << Tag;
        }
}

TEST_F(EditWidget, AnAcceptedCompositionReplacesTheSelection) {
    Select("abcdef", 2, 2);
    Compose(U("にほんご"));
    Commit(U("日本語"));
    EXPECT_EQ(Edit->GetText(),
              "ab\x93\xFA\x96\x7B\x8C\xEA"
              "ef");
    EXPECT_EQ(Field->cursorPosition(), 5);
}

TEST_F(EditWidget, ARefusedCommitAfterCompositionWithoutSelectionPutsTheCursorBack) {
    Edit->SetText("abcdef");
    Field->setCursorPosition(3);
    Compose(U("はーと"));
    Commit(U("♥"));
    EXPECT_EQ(Edit->GetText(), "abcdef");
    EXPECT_EQ(Field->cursorPosition(), 3);
    EXPECT_FALSE(Field->hasSelectedText());
}

TEST_F(EditWidget, ANewCompositionAfterARefusedCommitStartsFromTheRestoredField) {
    Select("abcdef", 2, 2);
    Compose(U("はーと"));
    QInputMethodEvent E(U("つぎ"), {});
    E.setCommitString(U("♥"));
    QApplication::sendEvent(Field, &E);
    Commit(U("次"));
    EXPECT_EQ(Edit->GetText(),
              "ab\x8E\x9F"
              "ef");
}

// The field tells the close whether an input method is composing in it: from
// the first preedit until a commit (taken or refused) or an empty preedit.
TEST_F(EditWidget, KnowsWhetherAnInputMethodIsComposing) {
    struct Step {
        const char* What;
        std::function<void()> Do;
        bool Composing;
    };
    const Step Steps[] = {
        {"shown", [] {}, false},
        {"a key", [this] { Type(U("a")); }, false},
        {"a preedit", [this] { Compose(U("にほ")); }, true},
        {"a longer preedit", [this] { Compose(U("にほんご")); }, true},
        {"its commit", [this] { Commit(U("日本語")); }, false},
        {"a new preedit", [this] { Compose(U("はーと")); }, true},
        {"a refused commit", [this] { Commit(U("♥")); }, false},
        {"a refused commit going on to a preedit",
         [this] {
             QInputMethodEvent E(U("つぎ"), {});
             E.setCommitString(U("♥"));
             QApplication::sendEvent(Field, &E);
         },
         true},
        {"the preedit given up", [this] { Compose(QString()); }, false},
    };
    Edit->SetText("abc");
    for (const Step& S : Steps) {
        S.Do();
        EXPECT_EQ(Field->Input().Composing(), S.Composing) << S.What;
    }
}

TEST_F(EditWidget, WhatTheFileHeldStaysEditableAroundItButNoneCanBeAdded) {
    const Text FromFile("a\0b", 3);
    Edit->SetText(FromFile);
    Field->end(false);
    Type(U("c"));
    EXPECT_EQ(Edit->GetText(), FromFile + "c");
    EXPECT_EQ(ShownNote(), QString());
    Paste(QString::fromUtf16(u"x\0y", 3));
    EXPECT_EQ(Edit->GetText(), FromFile + "c");
    EXPECT_EQ(ShownNote(), U("制御文字は設定ファイルに保存できません。"));
}

TEST_F(EditWidget, ShowingTheModelsTextClearsTheNote) {
    Type(U("♥"));
    ASSERT_NE(ShownNote(), QString());
    Edit->SetText("x");
    EXPECT_EQ(ShownNote(), QString());
}

}  // namespace

int main(int argc, char** argv) {
    // No display needed: the widgets live on Qt's offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
