// EditWindow: a TEdit as Windows' one-line EDIT control. Every change the
// user makes (typing, pasting, input methods, undo) takes the verdict of
// TFieldInput; a refused one leaves the text and the selection as they were,
// and the note says why until the next key.
#pragma once

#include <string>

#include "ChildWindow.h"
#include "korvel/gui/Controls.h"
#include "korvel/gui/FieldInput.h"

class TApplication;

class TEditWindow : public TChildWindow, public TEditPeer {
public:
    TEditWindow(TEdit& Edit, HWND Parent, TApplication& Application);
    ~TEditWindow() override;
    void Refresh() override;
    void PropertiesChanged() override { Refresh(); }
    Text CurrentText() override;
    void ShowText(const Text& Value) override;

    // Ends a composition the input method has in progress, its text taken
    // into the field (as the user's pressing Enter would), so that a close
    // saves what the user sees.
    void CompleteComposition();

    // The field's rule, which knows whether an input method is composing.
    const TFieldInput& Input() const noexcept { return input_; }

    // The refusal note's window, which the form colours; null until the
    // first note is shown.
    HWND Note() const noexcept { return note_; }

private:
    static LRESULT CALLBACK SubclassProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L, UINT_PTR Id,
                                         DWORD_PTR Self) noexcept;
    LRESULT Filtered(UINT Msg, WPARAM W, LPARAM L);
    // A message that may change the text, passed on to the control and its
    // change judged.
    LRESULT Judged(UINT Msg, WPARAM W, LPARAM L);
    std::wstring WindowText() const;
    TFieldSelection Selection() const;
    void SetWindowTextKeepingSelection(const std::wstring& Value, TFieldSelection Selection);
    bool MakeNote();
    void PlaceNote();
    void ShowNote();
    void HideNote();

    TEdit& edit_;
    TApplication& application_;
    TFieldInput input_;
    bool settingText_ = false;
    HWND note_ = nullptr;  // the refusal note, a sibling below the field
    HFONT noteFont_ = nullptr;
};
