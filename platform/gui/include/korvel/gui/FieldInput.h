// FieldInput: what a one-line text field takes from the user and what it
// gives back, whichever window system shows it. The field holds only text
// that survives a save and a load: one line, only characters code page 932
// holds. A backend tells it what the user offered or what an edit made of
// the text, and shows what it answers.
//
// The rule, in the order it is applied:
// 1. The look-alikes' JIS forms become their Microsoft forms (LookAlikes.h).
// 2. Line breaks and NULs: an edit that adds one is refused, whatever else
//    it holds. A paste of several lines is refused as lines, and the note
//    says so, before any of its characters is judged.
// 3. Stand-ins for bytes (TextCodec.h): none may be added.
// 4. The code page: every other character must be one it holds as itself.
// What the text held from the file (line breaks, NULs, stand-ins) stays, and
// the text stays editable around it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "korvel/gui/TextCodec.h"
#include "korvel/platform/Text.h"

class TFieldInput {
public:
    explicit TFieldInput(const textcodec::TCodePage& Page = textcodec::HostCodePage());

    // Value, the model's text, is shown: what the field displays. Until the
    // user edits, Current gives back exactly these bytes. Clears the note.
    std::u16string Show(const Text& Value);
    // The field's text: the bytes shown until the user edits, after that
    // Displayed (what the field displays) in code page 932.
    Text Current(std::u16string_view Displayed) const;
    // The field is going: what Current gives from now on is Displayed's.
    void Keep(std::u16string_view Displayed);

    // Whether the user has edited since the model's text was shown. A backend
    // sets it when the user's edit is in the field, and puts it back when it
    // puts back the field as it was before a refused edit.
    bool Edited() const noexcept { return edited_; }
    void SetEdited(bool Value) noexcept { edited_ = Value; }

    // Whether an input method is composing text in the field: the backend
    // says so as a composition begins and as it ends (committed, refused or
    // given up). A close commits a composition only where there is one.
    bool Composing() const noexcept { return composing_; }
    void SetComposing(bool Value) noexcept { composing_ = Value; }

    // Text offered for the field (a key's character, an input method's
    // commit, a paste) in the form to insert, or nothing when the field
    // refuses it; then Note() says why.
    std::optional<std::u16string> Offer(std::u16string_view Offered);
    // An edit that turned Before into After: After as the field keeps it, or
    // nothing when the field must go back to Before; then Note() says why.
    std::optional<std::u16string> Edit(std::u16string_view Before, std::u16string_view After);

    // What the refusal note says, empty while none is shown. The note shows
    // until the next key.
    const std::u16string& Note() const noexcept { return note_; }
    void NextKey() noexcept { note_.clear(); }

private:
    void Refuse(std::u16string_view Inserted);

    const textcodec::TCodePage& page_;
    Text shown_;  // the model's text as last shown
    bool edited_ = false;
    bool composing_ = false;
    std::u16string note_;
};

namespace fieldinput {

// The first character of Inserted that the field never takes from the user,
// a surrogate pair whole, or nothing: a line break or a NUL before anything
// else, then a stand-in for a byte or a character the code page cannot hold.
std::u16string FirstRefused(std::u16string_view Inserted,
                            const textcodec::TCodePage& Page = textcodec::HostCodePage());

// What After holds in place of Before: After without the start and the end
// the two share.
std::u16string_view Inserted(std::u16string_view Before, std::u16string_view After) noexcept;

}  // namespace fieldinput
