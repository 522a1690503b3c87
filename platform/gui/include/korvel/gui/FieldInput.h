// FieldInput: what a one-line text field takes from the user and what it
// gives back, whichever window system shows it. The field holds only text
// that survives a save and a load: one line, only characters code page 932
// holds, and no more bytes than the field takes. A backend tells it of every
// change the user makes (a key, an input method's commit, a paste, a drop, an
// undo) through one entry, Change, and shows what it answers.
//
// The rule, in the order it is applied:
// 1. The look-alikes' JIS forms become their Microsoft forms (LookAlikes.h).
// 2. Line breaks and NULs: an edit that adds one is refused, whatever else
//    it holds. A paste of several lines is refused as lines, and the note
//    says so, before any of its characters is judged.
// 3. Stand-ins for bytes (TextCodec.h): none may be added.
// 4. The code page: every other character must be one it holds as itself.
// 5. The limit: an edit may not make the text longer than MaxBytes bytes of
//    code page 932 (where there is a limit), nor longer still once it is.
// What the text held from the file (line breaks, NULs, stand-ins, bytes over
// the limit) stays, and the text stays editable around it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "korvel/gui/TextCodec.h"
#include "korvel/platform/Text.h"

// The field's selection, or its cursor where Length is 0, in UTF-16 units.
struct TFieldSelection {
    size_t Start = 0;
    size_t Length = 0;

    bool operator==(const TFieldSelection&) const = default;
};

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

    // At most this many bytes of code page 932; 0 (the default): no limit.
    void SetMaxBytes(size_t Value) noexcept { maxBytes_ = Value; }
    size_t MaxBytes() const noexcept { return maxBytes_; }

    // Whether an input method is composing text in the field: the backend
    // says so as a composition begins and as it ends (committed, refused or
    // given up). A close commits a composition only where there is one.
    bool Composing() const noexcept { return composing_; }
    void SetComposing(bool Value) noexcept { composing_ = Value; }

    // A change the user makes: the field held Before, with Selection, as it
    // began, and the change makes it After (a window system's control may
    // have made it already, or the backend asks before a key or a commit
    // reaches the control). Returns After as the field keeps it, or nothing
    // when the field must stay Before, with Selection; then Note() says why.
    // A change it keeps marks the field edited.
    std::optional<std::u16string> Change(std::u16string_view Before, TFieldSelection Selection,
                                         std::u16string_view After);

    // Whether the user has edited since the model's text was shown.
    bool Edited() const noexcept { return edited_; }
    // The field as it is now, for a backend that must bring it back to this
    // moment later (Qt's field removes the selection as an input method's
    // composition begins; a refused commit brings it back): whether it was
    // edited goes back with the text.
    struct TMark {
        bool Edited;
    };
    TMark Mark() const noexcept { return {edited_}; }
    void BackTo(TMark M) noexcept { edited_ = M.Edited; }

    // What the refusal note says, empty while none is shown. The note shows
    // until the next key.
    const std::u16string& Note() const noexcept { return note_; }
    void NextKey() noexcept { note_.clear(); }

private:
    bool Refused(std::u16string_view Before, std::u16string_view Kept) const;
    bool TooLong(std::u16string_view Before, std::u16string_view Kept) const;

    const textcodec::TCodePage& page_;
    Text shown_;  // the model's text as last shown
    bool edited_ = false;
    size_t maxBytes_ = 0;
    bool composing_ = false;
    std::u16string note_;
};

namespace fieldinput {

// The first character of Inserted that the field never takes from the user,
// a surrogate pair whole, or nothing: a line break or a NUL before anything
// else, then a stand-in for a byte or a character the code page cannot hold.
std::u16string FirstRefused(std::u16string_view Inserted,
                            const textcodec::TCodePage& Page = textcodec::HostCodePage());

// What After holds in place of Before, the change having begun with
// Selection: what stands at the selection's place in After, where After
// keeps Before's text around the selection; otherwise After without the
// start and the end the two share.
std::u16string_view Inserted(std::u16string_view Before, TFieldSelection Selection,
                             std::u16string_view After) noexcept;

// What a key or an input method's commit makes of Before: Selection replaced
// by Inserted.
std::u16string Replaced(std::u16string_view Before, TFieldSelection Selection,
                        std::u16string_view Inserted);

}  // namespace fieldinput
