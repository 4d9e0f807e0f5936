#pragma once

#include <memory>
#include <type_traits>

// An OpenSSL object owned here, freed by its own free function.
template <typename T, void (*Free)(T *)>
using OpenSslOwned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;
