// std::make_unique_for_overwrite for arrays, which the C++ library of the WebAssembly build
// lacks: a buffer left uninitialized because it is written before it is read.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace tarsel {

template <class T>
  requires std::is_unbounded_array_v<T>
std::unique_ptr<T> make_unique_for_overwrite(std::size_t n) {
#ifdef __cpp_lib_smart_ptr_for_overwrite
  return std::make_unique_for_overwrite<T>(n);
#else
  return std::unique_ptr<T>(new std::remove_extent_t<T>[n]);
#endif
}

}  // namespace tarsel
