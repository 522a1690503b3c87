// Library: one settings library in the comparison, and a store of it that has read one file.
//
// Every library does the same work through the same few calls, so that the benchmarks and the
// table treat them alike. A library that cannot do a step says so instead of being measured.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// What a step asks for: the names to look up and the values to write, prepared before timing.
struct Work {
    std::size_t Lines = 0;
    std::vector<std::string> Names;   // as stored
    std::vector<std::string> Asked;   // as looked up: in another letter case where case is ignored
    std::vector<std::string> Values;  // the values to write
    std::size_t ValueBytes = 0;       // total length of the stored values a lookup must find
};

// LookupAsStored asks for the names in their stored case, as most programs do; Lookup asks for
// them in another case where the library ignores case. A library that cannot look up can do
// neither.
enum class Step { Load, Lookup, Replace, Save, SaveNoSync, Cycle, LookupAsStored };
// The steps a library says it cannot do, one reason each (LookupAsStored shares Lookup's).
constexpr int StepCount = 6;

// One library's settings, read from one file. A store saves back to the file it read.
class Store {
public:
    virtual ~Store() = default;
    // Reads the file at Path; throws when the library reports an error.
    virtual void Load(const std::string& Path) = 0;
    // Looks every name of Work up once; returns the total length of the values found.
    virtual std::size_t LookupEach(const Work& W) = 0;
    // Writes every value of Work, in place where the entry exists.
    virtual void ReplaceEach(const Work& W) = 0;
    // Writes the whole file back; Durable asks for the data to be on the disk on return, where
    // the library has a way to ask for that at all.
    virtual void Save(bool Durable) = 0;
};

struct Library {
    const char* Name;
    // Empty when the library can do the step; otherwise why not, as the table shows it.
    const char* Cannot[StepCount];
    // True when lookups may use another letter case than the file.
    bool IgnoresCase;
    // True when a save can ask for the file to be on the disk (fsync) before it returns.
    bool DurableSave;
    std::unique_ptr<Store> (*Make)();
    // Called once per Work before any timing, for libraries that keep names in their own types.
    void (*Prepare)(const Work& W);

    const char* Why(Step S) const {
        return Cannot[static_cast<int>(S == Step::LookupAsStored ? Step::Lookup : S)];
    }
    bool Can(Step S) const { return Why(S)[0] == '\0'; }
};

const std::vector<Library>& Libraries();

// The factories, one per source file.
Library TParameterLibrary();
Library SimpleIniLibrary();
Library InihParserLibrary();
Library InihReaderLibrary();
Library QSettingsLibrary();
