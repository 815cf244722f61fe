// What the protocol handlers share: the seven device operations, each run
// over the framing the handler was made for.
#pragma once

#include <cstdint>
#include <vector>

#include "bus/operations.hpp"

namespace tarvik::bus {

// A handler of one or more framings (packet formats); which one it speaks is
// chosen when it is made, as an index into `Formats`.
template <class... Formats>
class ProtocolHandler {
public:
    // Runs `f` given the operations of this handler's framing.
    template <class F>
    decltype(auto) dispatch(F&& f) const {
        return Pick<0, Formats...>::run(framing_, f);
    }

    Result<bool> ping(Link& port, std::uint8_t id) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::ping(port, id); });
    }
    Result<bool> reboot(Link& port, std::uint8_t id) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::reboot(port, id); });
    }
    Result<StatusPacket> read(Link& port, std::uint8_t id, std::uint8_t addr,
                              std::uint8_t length) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::read(port, id, addr, length); });
    }
    Status write(Link& port, std::uint8_t id, std::uint8_t addr, ByteSpan data) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::write(port, id, addr, data); });
    }
    Status factory_reset(Link& port, std::uint8_t id, bool conserve_id_only,
                         bool conserve_id_and_baudrate) const {
        return dispatch([&]<class Ops>(Ops) {
            return Ops::factory_reset(port, id, conserve_id_only, conserve_id_and_baudrate);
        });
    }
    Result<std::vector<StatusPacket>> sync_read(Link& port, ByteSpan ids, std::uint8_t addr,
                                                std::uint8_t length) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::sync_read(port, ids, addr, length); });
    }
    Status sync_write(Link& port, ByteSpan ids, std::uint8_t addr,
                      std::span<const ByteSpan> data) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::sync_write(port, ids, addr, data); });
    }

protected:
    constexpr ProtocolHandler() = default;
    explicit constexpr ProtocolHandler(std::uint8_t framing) : framing_(framing) {}

private:
    template <std::size_t I, class Format, class... Rest>
    struct Pick {
        template <class F>
        static decltype(auto) run(std::uint8_t framing, F& f) {
            if constexpr (sizeof...(Rest) == 0) {
                return f(Operations<Format>{});
            } else {
                if (framing == I) return f(Operations<Format>{});
                return Pick<I + 1, Rest...>::run(framing, f);
            }
        }
    };

    std::uint8_t framing_ = 0;
};

}  // namespace tarvik::bus
