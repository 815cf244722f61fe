// Error values of the bus core.
//
// Every fallible operation returns a Result: its value or one OperationError.
// No C++ exception is thrown on the bus path.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarvik {

// The protocol errors. The Dynamixel and the Feetech side each have their own
// type (CommunicationError<dynamixel_tag> / <feetech_tag>) with these variants
// and the same texts.
enum class CommunicationErrorCode : std::uint8_t {
    ChecksumError,
    ParsingError,
    TimeoutError,
    IncorrectId,
    Unsupported,
};

template <class Family>
struct CommunicationError {
    CommunicationErrorCode code;
    std::uint8_t received = 0;  // IncorrectId: the id the status packet carried
    std::uint8_t expected = 0;  // IncorrectId: the id the caller asked for

    static constexpr CommunicationError checksum() { return {CommunicationErrorCode::ChecksumError}; }
    static constexpr CommunicationError parsing() { return {CommunicationErrorCode::ParsingError}; }
    static constexpr CommunicationError timeout() { return {CommunicationErrorCode::TimeoutError}; }
    static constexpr CommunicationError unsupported() { return {CommunicationErrorCode::Unsupported}; }
    static constexpr CommunicationError incorrect_id(std::uint8_t received, std::uint8_t expected) {
        return {CommunicationErrorCode::IncorrectId, received, expected};
    }
    friend constexpr bool operator==(const CommunicationError&, const CommunicationError&) = default;
};

std::string communication_error_text(CommunicationErrorCode code, std::uint8_t received,
                                     std::uint8_t expected);

struct dynamixel_tag {};
struct feetech_tag {};

namespace dynamixel_protocol {
using CommunicationErrorKind = CommunicationError<dynamixel_tag>;
}
namespace feetech_protocol {
using CommunicationErrorKind = CommunicationError<feetech_tag>;
}

// An error of the serial port. Operating-system failures keep their error
// number; the text is made only when somebody asks for it.
struct SerialError {
    // Interrupted: a signal that the port's owner asked to end waits arrived.
    enum class Kind : std::uint8_t { Os, TimedOut, LockHeld, SettingsMismatch, Closed, Interrupted };
    Kind kind;
    int errnum = 0;

    static SerialError os(int errnum) { return {Kind::Os, errnum}; }
    static constexpr SerialError timed_out() { return {Kind::TimedOut}; }
    static constexpr SerialError interrupted() { return {Kind::Interrupted}; }
    friend bool operator==(const SerialError&, const SerialError&) = default;
};

std::string text_of(const SerialError& e);

// A state the module does not treat as an ordinary bus error: an answer of the
// wrong length, a request that cannot be framed, an invalid setting. The Python
// layer raises its internal-failure exception for it; the call ends, the
// controller stays usable.
struct InternalFailure {
    std::string message;
    friend bool operator==(const InternalFailure&, const InternalFailure&) = default;
};

// An error of a layer above the core (a unit conversion that refuses a value,
// say), carried through Results as it is: the core gives its text and compares
// it without knowing its type. Such a type is small, trivially copyable,
// comparable with ==, and shows itself through a `text_of` found beside it.
template <class E>
concept CarriedError = std::is_trivially_copyable_v<E> && sizeof(E) <= 32 &&
                       alignof(E) <= alignof(std::max_align_t) &&
                       requires(const E& e) {
                           { text_of(e) } -> std::convertible_to<std::string>;
                           { e == e } -> std::convertible_to<bool>;
                       };

class ForeignError {
public:
    template <CarriedError E>
    ForeignError(const E& e) : type_(&kType<E>) {  // NOLINT: implicit by design
        ::new (static_cast<void*>(storage_)) E(e);
    }

    std::string text() const { return type_->text(storage_); }
    // The error held, if it is an E.
    template <class E>
    const E* get() const {
        return type_ == &kType<E> ? std::launder(reinterpret_cast<const E*>(storage_)) : nullptr;
    }

private:
    struct Type {
        std::string (*text)(const void*);
    };
    template <class E>
    static constexpr Type kType{
        [](const void* e) -> std::string { return text_of(*static_cast<const E*>(e)); },
    };

    const Type* type_;
    alignas(std::max_align_t) unsigned char storage_[32];
};

class OperationError {
public:
    using Value = std::variant<dynamixel_protocol::CommunicationErrorKind,
                               feetech_protocol::CommunicationErrorKind, SerialError,
                               InternalFailure, ForeignError>;

    template <class E>
        requires std::is_constructible_v<Value, E&&>
    OperationError(E&& e) : value_(std::forward<E>(e)) {}  // NOLINT: implicit by design

    std::string text() const;
    bool is_internal_failure() const { return std::holds_alternative<InternalFailure>(value_); }
    const Value& value() const { return value_; }

    // True when the error held is `e`, whichever layer owns its type.
    template <class E>
    bool is(const E& e) const {
        if constexpr (holds_directly<E>) {
            const E* held = std::get_if<E>(&value_);
            return held != nullptr && *held == e;
        } else {
            const ForeignError* foreign = std::get_if<ForeignError>(&value_);
            const E* held = foreign != nullptr ? foreign->get<E>() : nullptr;
            return held != nullptr && *held == e;
        }
    }
    // A wait ended by a signal: the call ends, whatever it would have made of
    // a failed read or write.
    bool is_interrupted() const { return is(SerialError::interrupted()); }

private:
    template <class E>
    static constexpr bool holds_directly = []<class... A>(std::variant<A...>*) {
        return (std::is_same_v<E, A> || ...);
    }(static_cast<Value*>(nullptr));

    Value value_;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT
    Result(OperationError error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
    template <class E>
        requires std::is_constructible_v<OperationError::Value, E&&>
    Result(E&& e) : v_(std::in_place_index<1>, OperationError(std::forward<E>(e))) {}  // NOLINT

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const T& value() const& { return std::get<0>(v_); }
    T& operator*() & { return value(); }
    T* operator->() { return &value(); }
    OperationError& error() & { return std::get<1>(v_); }
    OperationError&& error() && { return std::get<1>(std::move(v_)); }
    const OperationError& error() const& { return std::get<1>(v_); }

private:
    std::variant<T, OperationError> v_;
};

// The result of an operation with nothing to return.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(OperationError error) : error_(std::move(error)) {}  // NOLINT
    template <class E>
        requires std::is_constructible_v<OperationError::Value, E&&>
    Status(E&& e) : error_(OperationError(std::forward<E>(e))) {}  // NOLINT
    template <class T>
    Status(Result<T>&& r) {  // NOLINT
        if (!r.ok()) error_ = std::move(r).error();
    }

    bool ok() const { return error_.index() == 0; }
    explicit operator bool() const { return ok(); }
    OperationError& error() & { return std::get<1>(error_); }
    OperationError&& error() && { return std::get<1>(std::move(error_)); }
    const OperationError& error() const& { return std::get<1>(error_); }

private:
    std::variant<std::monostate, OperationError> error_;
};

}  // namespace tarvik

// Propagate the error of an expression that yields a Status or a Result.
#define TARVIK_TRY(expr)                                   \
    do {                                                   \
        auto&& tarvik_try_r_ = (expr);                     \
        if (!tarvik_try_r_.ok()) return std::move(tarvik_try_r_).error(); \
    } while (0)
