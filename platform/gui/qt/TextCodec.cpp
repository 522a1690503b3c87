#include "TextCodec.h"

#include <string>
#include <string_view>

#include "korvel/platform/HostEncoding.h"

namespace textcodec {
namespace {

constexpr char16_t StandInBase = 0xF700;

bool IsStandIn(QChar C) {
    return C.unicode() >= StandInBase + 0x80 && C.unicode() <= StandInBase + 0xFF;
}

bool Decode(std::string_view Bytes, QString& Out) {
    std::string Utf8;
    if (!hostencoding::Cp932ToUtf8(Bytes, Utf8)) return false;
    Out += QString::fromUtf8(Utf8);
    return true;
}

// A run of ordinary characters to code page 932, checked to come back as the
// same characters.
bool Encode(const QString& Run, Text& Out) {
    const QByteArray Utf8 = Run.toUtf8();
    Text Bytes;
    std::string Back;
    if (!hostencoding::Utf8ToCp932(std::string_view(Utf8.constData(), Utf8.size()), Bytes) ||
        !hostencoding::Cp932ToUtf8(Bytes, Back) ||
        Back != std::string_view(Utf8.constData(), Utf8.size()))
        return false;
    Out += Bytes;
    return true;
}

// Walks S in runs of ordinary characters and single stand-ins.
template <class RunFn, class StandInFn>
bool ForEachRun(const QString& S, RunFn OnRun, StandInFn OnStandIn) {
    qsizetype Start = 0;
    for (qsizetype I = 0; I <= S.size(); ++I) {
        if (I < S.size() && !IsStandIn(S[I])) continue;
        if (I > Start && !OnRun(S.mid(Start, I - Start))) return false;
        if (I < S.size()) OnStandIn(static_cast<char>(S[I].unicode() - StandInBase));
        Start = I + 1;
    }
    return true;
}

}  // namespace

QString ToQString(const Text& S) {
    QString Out;
    if (Decode(S, Out)) return Out;
    // Not all of it is code page 932: take it a character at a time. A
    // single-byte character is never the first byte of a double-byte one, so
    // trying one byte, then two, finds each character.
    Out.clear();
    std::string_view Rest(S);
    while (!Rest.empty()) {
        if (Decode(Rest.substr(0, 1), Out)) {
            Rest.remove_prefix(1);
        } else if (Rest.size() >= 2 && Decode(Rest.substr(0, 2), Out)) {
            Rest.remove_prefix(2);
        } else {
            Out += QChar(static_cast<char16_t>(StandInBase + static_cast<unsigned char>(Rest[0])));
            Rest.remove_prefix(1);
        }
    }
    return Out;
}

Text ToText(const QString& S) {
    Text Out;
    ForEachRun(
        S,
        [&](const QString& Run) {
            // Character by character only when the whole run will not go.
            if (!Encode(Run, Out))
                for (qsizetype I = 0, N = 1; I < Run.size(); I += N) {
                    N = Run[I].isHighSurrogate() && I + 1 < Run.size() ? 2 : 1;
                    if (!Encode(Run.mid(I, N), Out)) Out += '?';
                }
            return true;
        },
        [&](char Byte) { Out += Byte; });
    return Out;
}

bool CanHold(const QString& S) {
    Text Ignored;
    return ForEachRun(
        S, [&](const QString& Run) { return Encode(Run, Ignored); }, [](char) {});
}

int ByteStandIns(const QString& S) {
    int N = 0;
    for (QChar C : S) N += IsStandIn(C);
    return N;
}

}  // namespace textcodec
