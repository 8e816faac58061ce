// The saves a recording loads: its "load PATH SHA256" lines, the copy of
// each beside the recording (REC.saves/SHA256/NAME), and the saves a script
// loads, from PATH or from that copy, as its levels are kept and found.
#pragma once

#include <string>

#include "script/script.hpp"

namespace rc {

// The folder beside a recording that keeps the saves it loads.
std::string kept_saves_folder(const std::string& recording);

// "load PATH SHA256\n" for a save read from the file save whose bytes have
// that SHA-256: PATH relative to the recording's folder where it can be.
std::string load_line(const std::string& save, const std::string& sha256, const std::string& recording);

// Writes the save's bytes as REC.saves/SHA256/NAME (NAME: the save's file
// name), whole or not at all. On a fault, error is "PATH: why".
bool keep_save(const std::string& save, const std::string& bytes, const std::string& sha256,
               const std::string& recording, std::string& error);

// Reads every save the script's load lines name into script.loads: the file
// at PATH (relative to the script's folder) where its SHA-256 is the line's,
// else the copy kept beside the script. On a fault, error is one line
// naming the file and why.
bool read_named_saves(const std::string& script_path, replay::Script& script, std::string& error);

}  // namespace rc
