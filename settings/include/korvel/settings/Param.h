// Param: TParameter, a non-visual component that keeps a program's settings as
// an ordered list of Name=Value lines in a file beside its executable.
//
// The file is plain code page 932 text, each line ended by CR LF. By default it
// lies in the executable's directory and is named after the executable with
// the extension ".ini"; Dir and FileName may be set to put it elsewhere.
//
// Threads: ReadValue, ReadInteger, ReadBoolean, Count and the getters of Dir, FileName and
// ExeName may be called from several threads at once, as long as no thread calls any other member
// meanwhile; every other member, Save included, needs the component to itself. (The first lookup
// in a long list builds its name index; lookups made meanwhile in other threads wait for that one
// build.)
#pragma once

#include <memory>

#include "korvel/platform/Component.h"
#include "korvel/platform/Exception.h"
#include "korvel/platform/Export.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/Text.h"

class LineList;

// An entry that was read is missing, or has nothing after its '='.
class KORVEL_API EValueName : public Exception {
public:
    using Exception::Exception;
    // The message names the entry (NameNotFound in settings/Messages.txt).
    static EValueName NotFound(const Text& Name);
};

// A line would hold CR, LF or NUL: it could not come back from the file as
// the same line, and a line break would add entries.
class KORVEL_API EInvalidLine : public Exception {
public:
    using Exception::Exception;
    // The message is LineBreakInLine in settings/Messages.txt.
    static EInvalidLine HasLineBreak();
};

class KORVEL_API TParameter : public TComponent {
public:
    explicit TParameter(TComponent* Owner);
    // As above, with Files standing for the operating system (files and the
    // executable's path); Files must outlive the component.
    TParameter(TComponent* Owner, Host& Files);
    ~TParameter() override;

    // The settings file's directory. Setting it empty while ExeName is set
    // brings back the directory part of ExeName.
    const Text& Dir() const noexcept { return dir_; }
    void SetDir(const Text& Value);
    // The settings file's name. Setting it empty while ExeName is set brings
    // back ExeName's base name with ".ini".
    const Text& FileName() const noexcept { return fileName_; }
    void SetFileName(const Text& Value);
    // The executable's path. A non-empty value fills an empty Dir and an empty
    // FileName from it; a Dir or FileName already set is kept.
    const Text& ExeName() const noexcept { return exeName_; }
    void SetExeName(const Text& Value);
    // The number of lines, entries or not (through GetLineCount).
    int Count() { return GetLineCount(); }
    // The same on a component seen as const. GetLineCount only reads; it stays non-const, as
    // 1.0 declared it, so that a class written against 1.0 still overrides it.
    int Count() const { return const_cast<TParameter*>(this)->GetLineCount(); }

    virtual int GetLineCount();
    // Appends S; returns its index. EInvalidLine for CR, LF or NUL in S.
    virtual int AddLine(const Text& S);
    // Sets ExeName to the running executable's path and calls Load; does
    // nothing when the host reports no executable.
    virtual void LoadFromApplication();
    // Inserts S as line Index, 0 <= Index <= Count; EStringListError outside
    // that range, EInvalidLine for CR, LF or NUL in S.
    virtual void InsertLine(int Index, const Text& S);
    // Removes line Index, 0 <= Index < Count; EStringListError otherwise.
    virtual void DeleteLine(int Index);
    // With Dir and FileName set and a file at their path: replaces every line
    // with the file's, once all of it has been read (EFOpenError when it cannot
    // be). Otherwise keeps the lines. EPathEncoding, before any file is
    // touched, when the path has no faithful form on this system.
    virtual void Load();
    // With Dir and FileName set: writes every line, each followed by CR LF, over
    // the file at their path, atomically (EFCreateError, EWriteError;
    // EPathEncoding as for Load). When the last Load stopped at a NUL byte with
    // text after it, which the lines leave out, the first save that would
    // replace such a file first keeps it whole beside itself as FileName
    // ".bak" (replacing an older copy), written as carefully; where that
    // copy cannot be made the file is not replaced either.
    virtual void Save();

    // The value of the first entry named Name, letter case ignored.
    // EValueName when there is none or it is empty.
    Text ReadValue(const Text& Name) const;
    // ReadValue as an integer; -1 when it is not one.
    int ReadInteger(const Text& Name) const;
    // True exactly when ReadValue gives "True".
    bool ReadBoolean(const Text& Name) const;
    // A non-empty Value replaces the first entry named Name in place (with Name
    // as spelled here) or is appended as Name=Value; an empty Value removes the
    // first entry named Name. EInvalidLine for CR, LF or NUL.
    void WriteValue(const Text& Name, const Text& Value);
    void WriteInteger(const Text& Name, int Value);
    void WriteBoolean(const Text& Name, bool Value);

private:
    Text SettingsPath() const;
    Text CheckedSettingsPath() const;

    std::unique_ptr<LineList> lines_;
    Text dir_;
    Text fileName_;
    Text exeName_;
    Host& host_;
};
