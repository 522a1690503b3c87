// Workload: the settings files and names every library in the comparison works on.
//
// A file of N lines holds the entries EntryNNNNNNN=vNNNNNNN_..., each line ended by CR LF, names
// unique, so every library finds the same entries whatever it does with duplicates. Lookups ask
// for the names in upper case, so a library that ignores letter case has to fold them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace workload {

// The file's bytes for Lines entries.
std::string SettingsFile(std::size_t Lines);

// The names of those entries, as stored and in upper case.
std::vector<std::string> Names(std::size_t Lines);
std::vector<std::string> UpperNames(std::size_t Lines);

// A new value for each entry, different from the stored one.
std::vector<std::string> NewValues(std::size_t Lines);

// The file the program keeps: a header line and six entries, code page 932.
std::string ProgramFile();
// The six names the program reads and writes, in its own spelling, and the values it writes.
const std::vector<std::string>& ProgramNames();
const std::vector<std::string>& ProgramValues();

// A folder on the build's disk (not tmpfs), so that a save pays what it pays on a real disk.
// Created on first use; removed by RemoveScratch.
const std::string& ScratchDir();
void RemoveScratch();

// Writes Bytes to Path (no fsync; the inputs only need to be in the page cache).
void WriteFile(const std::string& Path, const std::string& Bytes);
std::string ReadFile(const std::string& Path);

// Writes Bytes to Path with a modification time no file written before had: QSettings keeps the
// files it parsed and parses again only a file whose size or time changed.
void WriteFresh(const std::string& Path, const std::string& Bytes);
// WriteFresh to the file Name in ScratchDir; returns its path.
std::string FreshCopy(const std::string& Bytes, const std::string& Name);

}  // namespace workload
