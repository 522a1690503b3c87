// EditBench: how long edits between lookups take in TParameter, as Markdown tables.
#pragma once

#include <string>

// Runs the edits on files of 1,000 lines and up (up to 128,000 when Quick) and returns the tables.
std::string EditReport(bool Quick);
