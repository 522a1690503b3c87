// InPlaceFiles: the settings files that the in-place tables of both systems write over one
// another: a short list and a long one, one of the short one's size, two of over a megabyte (more
// than one piece of a save), what a long file holds once a short one's bytes and the zero byte
// after them are in and its size is not yet set, and what the larger of the two large files holds
// once the other's bytes are in and its size is not yet set.
#pragma once

#include <string>

#include "Model.h"

namespace reliability {

inline model::Lines ManyEntries(int Count, char Letter) {
    model::Lines L;
    for (int I = 0; I < Count; ++I)
        L.push_back("Entry" + std::to_string(I) + "=" + std::string(120, Letter));
    return L;
}

struct InPlaceFiles {
    static std::string Bytes(const model::Lines& L) { return model::WriteLines(L); }

    const model::Lines Long = {"header", "Left=1210", "Top=745", "Width=1024", "Text=long"};
    const model::Lines Short = {"header", "Left=5"};
    const model::Lines Same = {"header", "Left=6"};
    const model::Lines Large = ManyEntries(9000, 'a');
    const model::Lines Larger = ManyEntries(18000, 'b');
    // The new bytes, the zero byte, the rest of the former file.
    const std::string Marked =
        Bytes(Short) + std::string(1, '\0') + Bytes(Long).substr(Bytes(Short).size() + 1);
    // The new bytes, the rest of the former file: a mixture, which writing in place cannot avoid.
    const std::string LargeOverLarger = Bytes(Large) + Bytes(Larger).substr(Bytes(Large).size());
};

}  // namespace reliability
