// ColdStores: many small settings files, each read once by every name and then written once by
// every name, as a tool that scans many programs' settings does. Every store is cold when its turn
// comes: the thousands loaded before it have pushed it out of the caches.
#pragma once

#include <string>

// Runs the workload through every library of the comparison and returns a Markdown table
// (smaller batches and fewer samples when Quick).
std::string ColdStoresReport(bool Quick);
