// The array types of the run-time library. Inside the library every model vector is a
// TDoubleArray indexed from 0 whose element 0 holds a time slot (Part of the layout the
// generated model code relies on); at the exported boundary arrays travel as pointer plus length.
#pragma once

#include <cstdint>
#include <vector>

namespace quenta {

using TDoubleArray = std::vector<double>;
using TByteArray = std::vector<uint8_t>;  // in a mask: 0 = value not given, anything else = given

}  // namespace quenta
