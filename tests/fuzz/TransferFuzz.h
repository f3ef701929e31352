#pragma once
// One fuzz input: the bytes as a transfer file. The NRBF reader must refuse them or give a
// document that the writer writes and the reader reads back unchanged (the second write byte for
// byte the first); a file that reads as the record must survive the record's own round trips
// through the writer and the stored preferences. Returns the first broken promise ("" when there
// is none); crashes, hangs and memory faults are for the sanitizers and the fuzzer to catch.
#include <string>
#include <string_view>

#include "platform/MemoryPreferences.h"
#include "platform/Nrbf.h"
#include "profile/SAVEDATA.h"
#include "profile/SaveTransfer.h"

namespace korvex::fuzz {

inline std::string RunTransfer(std::string_view bytes) {
    Nrbf::Limits limits;
    limits.maxInputBytes = SaveTransfer::MAX_FILE_BYTES;
    auto doc = Nrbf::Read(bytes, limits);
    if (doc) {
        auto written = Nrbf::Write(*doc);
        if (!written) return "a document read cannot be written: " + written.error();
        auto back = Nrbf::Read(*written);
        if (!back) return "the writer's bytes do not read: " + back.error();
        if (!back->SameAs(*doc)) return "the document changed through the writer";
        auto again = Nrbf::Write(*back);
        if (!again || *again != *written) return "the writer's output is not stable";
    }

    auto data = SaveTransfer::Parse(bytes);
    if (data && !doc) return "the record parsed from bytes the reader refuses";
    if (!data) return "";
    auto file = Nrbf::Write(data->ToDocument());
    if (!file) return "the record cannot be written: " + file.error();
    auto reread = SaveTransfer::Parse(*file);
    if (!reread || !reread->SameAs(*data)) return "the record changed through its own file";

    MemoryPreferences prefs;
    data->ToPreferences(prefs);
    SAVEDATA expected = *data;
    for (const SAVEDATA::Member& m : SAVEDATA::MEMBERS) {
        if (m.type == SAVEDATA::TYPE::TEXT && !(expected.*m.textField)) expected.*m.textField = std::string();
    }
    if (!SAVEDATA::FromPreferences(prefs).SameAs(expected))
        return "the record changed through the stored preferences";
    return "";
}

}  // namespace korvex::fuzz
