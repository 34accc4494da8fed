// How a dispatch-table entry is written: the operation's function and the names and kinds of its
// arguments. The argument words, the result kind and the code that turns the host's words into
// the function's parameters all follow from the function's type, and a description that does
// not fit that type does not compile:
//
//   Slot<&DrawLine>("DrawLine", Signed("x1"), Signed("y1"), Signed("x2"), Signed("y2"))
//
// The kind says how many words an argument takes (ArgWords) and what they mean where the type
// alone cannot say it (a FarPtr may address data the slot reads, a cell it writes or a
// NUL-terminated string); the parameter type says how the words are read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "driver/dispatch.hpp"
#include "text/bitmap_text.hpp"

namespace t2k::slots {

// One argument as the table names it; the kind is part of the type so that it can be checked
// against the function's parameter while the table compiles.
template <ArgKind K>
struct Arg {
  const char* name;
};

constexpr Arg<ArgKind::SignedWord> Signed(const char* name) { return {name}; }
constexpr Arg<ArgKind::UnsignedWord> Unsigned(const char* name) { return {name}; }
constexpr Arg<ArgKind::Byte> Byte(const char* name) { return {name}; }
constexpr Arg<ArgKind::Data> Reads(const char* name) { return {name}; }
constexpr Arg<ArgKind::OutByte> WritesByte(const char* name) { return {name}; }
constexpr Arg<ArgKind::OutWord> WritesWord(const char* name) { return {name}; }
constexpr Arg<ArgKind::OutRecord> WritesRecord(const char* name) { return {name}; }
constexpr Arg<ArgKind::NulString> String(const char* name) { return {name}; }
constexpr Arg<ArgKind::CountedString> Counted(const char* name) { return {name}; }

// How a parameter type is read from the argument words at `w`, and which kinds describe it.
// A type without a specialisation cannot be a slot's parameter.
template <typename P>
struct Param;

template <>
struct Param<std::int16_t> {
  static constexpr bool Fits(ArgKind k) { return k == ArgKind::SignedWord; }
  static std::int16_t From(Driver&, const std::uint16_t* w) {
    return static_cast<std::int16_t>(w[0]);
  }
};

template <>
struct Param<std::uint16_t> {
  static constexpr bool Fits(ArgKind k) { return k == ArgKind::UnsignedWord; }
  static std::uint16_t From(Driver&, const std::uint16_t* w) { return w[0]; }
};

template <>
struct Param<std::uint8_t> {
  static constexpr bool Fits(ArgKind k) { return k == ArgKind::Byte; }
  static std::uint8_t From(Driver&, const std::uint16_t* w) {
    return static_cast<std::uint8_t>(w[0]);
  }
};

template <>
struct Param<FarPtr> {
  static constexpr bool Fits(ArgKind k) { return IsFarPointer(k) && k != ArgKind::CountedString; }
  static FarPtr From(Driver&, const std::uint16_t* w) { return FarPtr{w[1], w[0]}; }
};

// A counted string is read where the host keeps it.
template <>
struct Param<CountedText> {
  static constexpr bool Fits(ArgKind k) { return k == ArgKind::CountedString; }
  static CountedText From(Driver& d, const std::uint16_t* w) {
    return CountedText::InHost(d.Host(), FarPtr{w[1], w[0]});
  }
};

// The result a function's return type gives, and how it goes back in DX:AX.
template <typename R>
struct Result;

template <>
struct Result<std::uint16_t> {
  static constexpr ResultKind kKind = ResultKind::Word;
  static std::uint32_t Pack(std::uint16_t v) { return v; }
};

template <>
struct Result<std::uint8_t> {
  static constexpr ResultKind kKind = ResultKind::Byte;
  static std::uint32_t Pack(std::uint8_t v) { return v; }
};

template <>
struct Result<FarPtr> {
  static constexpr ResultKind kKind = ResultKind::FarPointer;
  static std::uint32_t Pack(FarPtr v) { return PackFarPtr(v); }
};

template <ArgKind... K>
constexpr std::array<unsigned, sizeof...(K)> WordOffsets() {
  std::array<unsigned, sizeof...(K)> at{};
  const unsigned words[] = {ArgWords(K)..., 0};
  unsigned next = 0;
  for (std::size_t i = 0; i < sizeof...(K); ++i) {
    at[i] = next;
    next += words[i];
  }
  return at;
}

template <typename F>
struct Signature;
template <typename R, typename D, typename... P>
struct Signature<R (*)(D&, P...)> {
  using Return = R;
  static constexpr std::size_t kCount = sizeof...(P);

  // The entry's body: reads every parameter from its words and calls the operation.
  template <auto F, ArgKind... K, std::size_t... I>
  static std::uint32_t Invoke(Driver& driver, const std::uint16_t* w, std::index_sequence<I...>) {
    constexpr std::array<unsigned, sizeof...(P)> at = WordOffsets<K...>();
    if constexpr (std::is_void_v<R>) {
      F(driver, Param<std::remove_cvref_t<P>>::From(driver, w + at[I])...);
      return 0;
    } else {
      return Result<R>::Pack(F(driver, Param<std::remove_cvref_t<P>>::From(driver, w + at[I])...));
    }
  }

  template <ArgKind... K>
  static constexpr bool Fit() {
    if constexpr (sizeof...(K) != sizeof...(P)) {
      return false;
    } else {
      return (Param<std::remove_cvref_t<P>>::Fits(K) && ...);
    }
  }
};

template <auto F, ArgKind... K>
std::uint32_t Handle(Driver& driver, const std::uint16_t* words) {
  using S = Signature<decltype(F)>;
  return S::template Invoke<F, K...>(driver, words, std::make_index_sequence<S::kCount>{});
}

template <ArgKind... K>
constexpr SlotEntry Describe(const char* name, ResultKind result, SlotHandler handler,
                             Arg<K>... args) {
  static_assert(sizeof...(K) <= kMaxSlotArgs);
  SlotDescription description{name,
                              static_cast<std::uint8_t>((ArgWords(K) + ... + 0u)),
                              result,
                              static_cast<std::uint8_t>(sizeof...(K)),
                              {SlotArg{args.name, K}...}};
  return SlotEntry{handler, description};
}

// The entry of operation F, with its arguments named in declaration order.
template <auto F, ArgKind... K>
constexpr SlotEntry Slot(const char* name, Arg<K>... args) {
  using S = Signature<decltype(F)>;
  static_assert(sizeof...(K) == S::kCount, "the entry names every parameter of its operation");
  static_assert(S::template Fit<K...>(), "each argument's kind fits its parameter's type");
  ResultKind result = ResultKind::None;
  if constexpr (!std::is_void_v<typename S::Return>) result = Result<typename S::Return>::kKind;
  return Describe(name, result, &Handle<F, K...>, args...);
}

// A slot without a body: it removes its words and does nothing.
template <ArgKind... K>
constexpr SlotEntry Reserved(const char* name, Arg<K>... args) {
  return Describe(name, ResultKind::None, nullptr, args...);
}

}  // namespace t2k::slots
