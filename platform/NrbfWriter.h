#pragma once
// The NRBF writer behind Nrbf::Write: a document to bytes in the runtime formatter's layout.
#include <string>

#include "platform/Nrbf.h"

namespace korvex {

class NrbfWriter {
  public:
    static Result<std::string> Write(const Nrbf::Document& document);
};

}  // namespace korvex
