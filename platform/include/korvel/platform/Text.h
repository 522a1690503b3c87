// Text: the program's string type, a sequence of code page 932 (Shift-JIS) bytes.
#pragma once

#include <string>

// Texts hold bytes, never decoded characters: conversion to Unicode or to the
// host's file-name encoding happens only at the platform layer's edges.
// An empty text and an absent text are the same.
using Text = std::string;
