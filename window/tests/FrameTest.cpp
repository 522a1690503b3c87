// FormShow and FormCloseQuery against the window model, with the settings
// file in memory: no display, no disk.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "Frame.h"
#include "HostPath.h"
#include "korvel/gui/Captions.h"
#include "korvel/testing/Cp932Text.h"
#include "korvel/testing/ExpectedTexts.h"
#include "korvel/testing/MemoryHost.h"

namespace {

// The program installed as /opt/apps/korvel, its files in memory.
struct ProgramHost : MemoryHost {
    ProgramHost() { Executable = HostPath("/opt/apps/korvel"); }
};

const Text IniPath = HostPath("/opt/apps/korvel.ini");
// The texts as the user reads them in the file and the window.
const Text HeaderLine = Cp932(expected::HeaderLine);
const Text TextEntryName = Cp932(expected::TextEntryName);
const Text DesignedText = Cp932(expected::DesignedText);
const TBounds Designed{193, 126, 465, 350};

std::string Lines(std::initializer_list<Text> L) {
    std::string Out;
    for (const Text& Line : L) Out += Line + "\r\n";
    return Out;
}

// The seven lines a first run writes, with the given bounds.
std::string FirstRunFile(const TBounds& B, const Text& Maximized = "False") {
    return Lines({HeaderLine, "Left=" + std::to_string(B.Left), "Top=" + std::to_string(B.Top),
                  "Width=" + std::to_string(B.Width), "Height=" + std::to_string(B.Height),
                  "Maximized=" + Maximized, TextEntryName + "=" + DesignedText});
}

class FrameFormTest : public testing::Test {
protected:
    ProgramHost Files;
    TFrameForm Form{nullptr, Files};

    void Show() { Form.DoShow(); }
    void Close() { EXPECT_TRUE(Form.CloseQuery()); }
    std::string Saved() { return Files.Files.at(IniPath); }

    // The message of the error the show raises, or nothing.
    std::optional<Text> ShowError() {
        try {
            Show();
        } catch (const Exception& E) {
            return E.Message();
        }
        return std::nullopt;
    }
};

TEST_F(FrameFormTest, FirstRunRecordsTheWindowAndSavesOnlyAtClose) {
    Show();
    EXPECT_EQ(Form.Panel1->Caption(), HostPath("/opt/apps/korvel"));
    EXPECT_EQ(Form.Panel2->Caption(), IniPath);
    EXPECT_EQ(Form.Parameter1->Count(), 7);
    EXPECT_FALSE(Files.FileExists(IniPath));
    EXPECT_EQ(Form.BoundsRect(), Designed);
    EXPECT_EQ(Form.Edit1->GetText(), DesignedText);

    Close();
    EXPECT_EQ(Saved(), FirstRunFile(Designed));
}

TEST_F(FrameFormTest, FirstRunStoresTheBoundsTheWindowHasAtClose) {
    Show();
    Form.SetBoundsRect({5, 6, 700, 500});
    Form.Edit1->SetText("abc");
    Close();
    EXPECT_EQ(Saved(), Lines({HeaderLine, "Left=5", "Top=6", "Width=700", "Height=500",
                              "Maximized=False", TextEntryName + "=abc"}));
}

TEST_F(FrameFormTest, AnEmptyFileIsAFirstRun) {
    Files.Files[IniPath] = "";
    Show();
    Close();
    EXPECT_EQ(Saved(), FirstRunFile(Designed));
}

TEST_F(FrameFormTest, StartedMaximizedWithoutAFileRecordsMaximized) {
    Form.SetWindowState(wsMaximized);
    Show();
    EXPECT_EQ(Form.Parameter1->ReadValue("Maximized"), "True");
    Close();
    EXPECT_EQ(Saved(), FirstRunFile(Designed, "True"));
}

TEST_F(FrameFormTest, RestoresAndSavesBackTheSameBytes) {
    // Entries in another order and letter case, with a line that is no entry.
    const std::string File = Lines({"note", "maximized=False", "HEIGHT=200", "Width=300",
                                    TextEntryName + "=x=y", "Top=-20", "Left=10"});
    Files.Files[IniPath] = File;
    Show();
    EXPECT_EQ(Form.BoundsRect(), (TBounds{10, -20, 300, 200}));
    EXPECT_EQ(Form.WindowState(), wsNormal);
    EXPECT_EQ(Form.Edit1->GetText(), "x=y");
    Close();
    // Each entry written back in place, in the letter case the window uses.
    EXPECT_EQ(Saved(), Lines({"note", "Maximized=False", "Height=200", "Width=300",
                              TextEntryName + "=x=y", "Top=-20", "Left=10"}));
}

TEST_F(FrameFormTest, MaximizedOpensOverTheStoredBoundsAndKeepsThem) {
    Files.Files[IniPath] = FirstRunFile({40, 50, 600, 400}, "True");
    Show();
    EXPECT_EQ(Form.BoundsRect(), (TBounds{40, 50, 600, 400}));
    EXPECT_EQ(Form.WindowState(), wsMaximized);

    // A maximized window covers the screen; those bounds are not stored.
    Form.SetBoundsRect({0, 0, 1280, 1024});
    Close();
    EXPECT_EQ(Saved(), FirstRunFile({40, 50, 600, 400}, "True"));
}

TEST_F(FrameFormTest, OnlyTheExactWordTrueMaximizes) {
    Files.Files[IniPath] = FirstRunFile({40, 50, 600, 400}, "true");
    Show();
    EXPECT_EQ(Form.WindowState(), wsNormal);
    Close();
    EXPECT_EQ(Saved(), FirstRunFile({40, 50, 600, 400}, "False"));
}

TEST_F(FrameFormTest, MalformedIntegersAreAppliedAsMinusOne) {
    Files.Files[IniPath] = Lines(
        {"Left=abc", "Top= 7", "Width=12 ", "Height=$10", "Maximized=False", TextEntryName + "=t"});
    Show();
    EXPECT_EQ(Form.BoundsRect(), (TBounds{-1, 7, -1, 16}));
}

// A missing entry stops the show at its step: what came before is restored,
// what comes after keeps its designed value.
TEST_F(FrameFormTest, AMissingEntryStopsTheShowAtItsStep) {
    struct Case {
        Text Missing;
        TBounds Bounds;
    };
    const Case Cases[] = {
        {"Left", Designed},
        {"Top", {10, 126, 465, 350}},
        {"Width", {10, 20, 465, 350}},
        {"Height", {10, 20, 300, 350}},
        {"Maximized", {10, 20, 300, 200}},
    };
    for (const Case& C : Cases) {
        ProgramHost Host;
        Host.Files[IniPath] = "";
        for (const Text& Line : {Text("Left=10"), Text("Top=20"), Text("Width=300"),
                                 Text("Height=200"), Text("Maximized=True"), TextEntryName + "=t"})
            if (Line.rfind(C.Missing + "=", 0) != 0) Host.Files[IniPath] += Line + "\r\n";
        TFrameForm F(nullptr, Host);
        try {
            F.DoShow();
            ADD_FAILURE() << C.Missing << ": no error";
        } catch (const EValueName& E) {
            EXPECT_EQ(E.Message(), "Name '" + C.Missing + "' is not found in parameters.")
                << C.Missing;
        }
        EXPECT_EQ(F.BoundsRect(), C.Bounds) << C.Missing;
        EXPECT_EQ(F.WindowState(), wsNormal) << C.Missing;
        EXPECT_EQ(F.Edit1->GetText(), DesignedText) << C.Missing;
        EXPECT_EQ(F.Panel2->Caption(), IniPath) << C.Missing;
    }
}

TEST_F(FrameFormTest, AnEntryWithNothingAfterItsEqualsSignIsMissing) {
    Files.Files[IniPath] = Lines({"Left=", "Top=20"});
    EXPECT_EQ(ShowError(), "Name 'Left' is not found in parameters.");
}

TEST_F(FrameFormTest, AHeaderOnlyFileFailsAtLeftAndGetsTheEntriesAppendedAtClose) {
    Files.Files[IniPath] = Lines({HeaderLine});
    EXPECT_EQ(ShowError(), "Name 'Left' is not found in parameters.");
    EXPECT_EQ(Form.BoundsRect(), Designed);
    Close();
    EXPECT_EQ(Saved(), FirstRunFile(Designed));
}

// The field emptied at close leaves no entry; the next show restores it
// empty, with no error, and everything else as stored.
TEST_F(FrameFormTest, AFieldLeftEmptyComesBackEmpty) {
    Files.Files[IniPath] = FirstRunFile({40, 50, 600, 400});
    Show();
    Form.Edit1->SetText("");
    Close();
    const std::string WithoutText = Saved();
    EXPECT_EQ(WithoutText.find(TextEntryName), std::string::npos);

    TFrameForm Next(nullptr, Files);
    EXPECT_NO_THROW(Next.DoShow());
    EXPECT_EQ(Next.Edit1->GetText(), "");
    EXPECT_EQ(Next.BoundsRect(), (TBounds{40, 50, 600, 400}));
    EXPECT_TRUE(Next.CloseQuery());
    EXPECT_EQ(Saved(), WithoutText);

    // Typed again, the text comes back as the last line.
    TFrameForm Third(nullptr, Files);
    Third.DoShow();
    Third.Edit1->SetText("again");
    EXPECT_TRUE(Third.CloseQuery());
    EXPECT_EQ(Saved(), WithoutText + TextEntryName + "=again\r\n");
}

TEST_F(FrameFormTest, AFileThatCannotBeOpenedLeavesTheListEmptyUntilClose) {
    Files.Files[IniPath] = FirstRunFile({40, 50, 600, 400});
    Files.Inject(MemoryHost::Fault::CannotOpen);
    EXPECT_EQ(ShowError(), EFOpenError::CannotOpen(IniPath).Message());
    EXPECT_EQ(Form.Panel1->Caption(), "");
    EXPECT_EQ(Form.Panel2->Caption(), "");
    EXPECT_EQ(Form.Parameter1->Count(), 0);
    EXPECT_EQ(Form.BoundsRect(), Designed);

    // The close writes the entries, without a header, over the former file.
    Close();
    EXPECT_EQ(Saved(), Lines({"Left=193", "Top=126", "Width=465", "Height=350", "Maximized=False",
                              TextEntryName + "=" + DesignedText}));
}

TEST_F(FrameFormTest, AFailedSaveRefusesTheCloseAndLeavesTheFile) {
    Files.Files[IniPath] = FirstRunFile({40, 50, 600, 400});
    Show();
    Form.SetLeft(41);
    Files.Inject(MemoryHost::Fault::CannotCreate);
    try {
        Form.CloseQuery();
        ADD_FAILURE() << "the close went ahead";
    } catch (const EFCreateError& E) {
        EXPECT_EQ(E.Message(), EFCreateError::CannotCreate(IniPath).Message());
    }
    EXPECT_EQ(Saved(), FirstRunFile({40, 50, 600, 400}));

    // Every later close runs the handler again.
    Files.Heal();
    Close();
    EXPECT_EQ(Saved(), FirstRunFile({41, 50, 600, 400}));
}

// The parts as the user sees them before the show: each caption over the
// part it names, top to bottom in reading order, none covering another, all
// within the window.
TEST(FrameFormParts, EachCaptionSitsAboveThePartItNames) {
    ProgramHost Files;
    TFrameForm Form(nullptr, Files);
    const std::pair<const char*, const TControl*> ReadingOrder[] = {
        {"Label1", Form.Label1}, {"Panel1", Form.Panel1}, {"Label2", Form.Label2},
        {"Panel2", Form.Panel2}, {"Label3", Form.Label3}, {"Edit1", Form.Edit1},
        {"Label4", Form.Label4}, {"Label5", Form.Label5},
    };
    int Bottom = 0;
    for (const auto& [Name, Part] : ReadingOrder) {
        const TBounds B = Part->BoundsRect();
        EXPECT_GT(B.Width, 0) << Name;
        EXPECT_GT(B.Height, 0) << Name;
        EXPECT_GE(B.Top, Bottom) << Name << " overlaps the part above it";
        EXPECT_EQ(B.Left, Form.Label1->BoundsRect().Left) << Name << " leaves the left margin";
        EXPECT_LE(B.Left + B.Width, Form.Width()) << Name;
        EXPECT_LE(B.Top + B.Height, Form.Height()) << Name;
        Bottom = B.Top + B.Height;
    }
    // The two paths and the field share one width, so their texts line up.
    EXPECT_EQ(Form.Panel1->BoundsRect().Width, Form.Edit1->BoundsRect().Width);
    EXPECT_EQ(Form.Panel2->BoundsRect().Width, Form.Edit1->BoundsRect().Width);
    EXPECT_EQ(Form.Panel1->BevelOuter(), bvLowered);
    EXPECT_EQ(Form.Panel2->BevelOuter(), bvLowered);
}

TEST(FrameFormParts, TheWindowShowsTheProgramsTexts) {
    ProgramHost Files;
    TFrameForm Form(nullptr, Files);
    EXPECT_EQ(Form.Caption(), "FrameForm");
    struct Case {
        const char* Name;
        const TLabel* Label;
        std::string_view Caption;  // UTF-8
    };
    const Case Captions[] = {
        {"Label1", Form.Label1, expected::ExeCaption},
        {"Label2", Form.Label2, expected::IniCaption},
        {"Label3", Form.Label3, expected::FieldCaption},
        {"Label4", Form.Label4, expected::NoteLine1},
        {"Label5", Form.Label5, expected::NoteLine2},
    };
    for (const Case& C : Captions) EXPECT_EQ(C.Label->Caption(), Cp932(C.Caption)) << C.Name;
    EXPECT_EQ(Form.Edit1->GetText(), DesignedText);

    // The font the desktop maps to a Japanese one; the three captions stand
    // out in bold and larger than the note below the field, which is in the
    // window's own font.
    EXPECT_EQ(Form.Font().Name, Cp932(expected::FontName));
    EXPECT_EQ(Form.Font().Charset, TFontCharset::ShiftJis);
    for (const TLabel* Caption : {Form.Label1, Form.Label2, Form.Label3}) {
        EXPECT_EQ(Caption->Font().Name, Form.Font().Name);
        EXPECT_EQ(Caption->Font().Style, fsBold);
        EXPECT_LT(Caption->Font().Height, Form.Font().Height);  // negative: character height
    }
    for (const TLabel* Note : {Form.Label4, Form.Label5}) {
        EXPECT_TRUE(Note->ParentFont());
        EXPECT_EQ(Note->Font(), Form.Font());
    }
    EXPECT_EQ(Form.Edit1->Font().Name, Form.Font().Name);
}

TEST(FrameFormParts, BeforeTheShowNothingIsReadAndOnlyTheFieldTakesTab) {
    ProgramHost Files;
    Files.Files[IniPath] = FirstRunFile({40, 50, 600, 400});
    TFrameForm Form(nullptr, Files);
    EXPECT_EQ(Form.Panel1->Caption(), "");
    EXPECT_EQ(Form.Panel2->Caption(), "");
    EXPECT_EQ(Form.Parameter1->Dir(), "");
    EXPECT_EQ(Form.Parameter1->Count(), 0);
    EXPECT_EQ(Form.BoundsRect(), Designed);
    int TabStops = 0;
    for (int I = 0; I < Form.ComponentCount(); ++I)
        if (auto* C = dynamic_cast<TControl*>(Form.Component(I))) TabStops += C->TabStop();
    EXPECT_EQ(TabStops, 1);
    EXPECT_TRUE(Form.Edit1->TabStop());
}

// A screen reader announces each panel and the field by the bold caption
// above it; a window system that names a control by the static text before
// it needs each caption created right before its control.
TEST(FrameFormParts, EachCaptionNamesThePartBelowIt) {
    ProgramHost Files;
    TFrameForm Form(nullptr, Files);
    EXPECT_EQ(CaptionOf(Form, *Form.Panel1), Form.Label1);
    EXPECT_EQ(CaptionOf(Form, *Form.Panel2), Form.Label2);
    EXPECT_EQ(CaptionOf(Form, *Form.Edit1), Form.Label3);
    EXPECT_EQ(CaptionOf(Form, *Form.Label4), nullptr);
    EXPECT_EQ(CaptionOf(Form, *Form.Label5), nullptr);
    const std::vector<TControl*> Expected{Form.Label1, Form.Panel1, Form.Label2, Form.Panel2,
                                          Form.Label3, Form.Edit1,  Form.Label4, Form.Label5};
    EXPECT_EQ(CreationOrder(Form), Expected);
}

}  // namespace
