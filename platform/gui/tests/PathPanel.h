// What both backends' panel tests show: a form with the window's path panel,
// and a path of 300 characters too wide for it.
#pragma once

#include <memory>
#include <string>

#include "korvel/gui/Forms.h"

// A path of 300 characters under a folder of Japanese names ("ソフト", whose
// 0x5C closes "ソ"), in code page 932: Root, then folders joined by
// Separator, then the file Name.
inline Text LongPathUnder(const Text& Root, char Separator, const Text& Name) {
    // 3 characters of two bytes: 303 bytes are 300 characters.
    const size_t Folders = 303 - 1 - Name.size();
    Text Path = Root + "\x83\x5C\x83\x74\x83\x67";
    while (Path.size() < Folders)
        Path += Separator + std::string("folder") + std::to_string(Path.size());
    return Path.substr(0, Folders) + Separator + Name;
}

// The form and its panel, at the window's designed size and place.
struct TPathPanelForm {
    std::unique_ptr<TForm> Form;
    TPanel* Panel;

    TPathPanelForm() {
        TForm::TDefinition D;
        D.Bounds = {0, 0, 465, 350};
        Form = std::make_unique<TForm>(nullptr, D);
        Panel = new TPanel(
            Form.get(), TPanel::TDefinition{
                            .Bounds = {16, 48, 425, 33}, .BevelOuter = bvLowered, .TabOrder = 0});
    }
};
