#pragma once
// The NRBF reader behind Nrbf::Read: bytes to a document, every length, id and reference checked
// against the input and the limits.
#include <string_view>

#include "platform/Nrbf.h"

namespace korvex {

class NrbfReader {
  public:
    static Result<Nrbf::Document> Read(std::string_view bytes, const Nrbf::Limits& limits);
};

}  // namespace korvex
