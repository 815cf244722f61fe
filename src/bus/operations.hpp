// The seven device operations, written once over a packet format. The
// Dynamixel handler runs them over 1.0 or 2.0 framing, the Feetech handler
// over Feetech framing.
#pragma once

#include <algorithm>
#include <vector>

#include "bus/exchange.hpp"

namespace tarvik::bus {

template <class Format>
struct Operations {
    using Error = typename Format::ErrorKind;
    using Packet = InstructionPacket<Format>;

    // Parameter bytes of the requests whose size the caller chooses, known
    // before any packet is built: a request over kMaxParams here is refused
    // whatever its contents, so a caller may refuse it before allocating for
    // it. The send path still checks each packet as it goes on the wire.
    static constexpr std::size_t kMaxParams = Format::kMaxParams;
    static constexpr std::size_t kField = Format::kWideFields ? 2 : 1;  // an address or length
    static constexpr std::size_t write_params(std::size_t data) { return kField + data; }
    static constexpr std::size_t sync_read_params(std::size_t ids) { return 2 * kField + ids; }
    static constexpr std::size_t sync_write_params(std::size_t pairs, std::size_t width) {
        return 2 * kField + pairs * (1 + width);
    }
    static constexpr std::size_t most_write_bytes() { return kMaxParams - write_params(0); }
    static constexpr std::size_t most_sync_read_ids() { return kMaxParams - sync_read_params(0); }
    static constexpr std::size_t most_sync_write_pairs(std::size_t width) {
        return (kMaxParams - sync_write_params(0, 0)) / (1 + width);
    }

    static Status fits(std::size_t params) {
        if (params > kMaxParams) return packet_too_long(params, kMaxParams);
        return {};
    }

    // Why a group write of `items` data items, all `width` bytes long unless
    // not `uniform`, to `ids` devices is refused, from these sizes alone.
    static Status sync_write_refusal(std::size_t ids, std::size_t items, std::size_t width,
                                     bool uniform) {
        constexpr std::size_t kMaxWidth = Format::kWideFields ? 0xFFFF : 0xFF;
        if (!uniform) return group_write_refused("data items differ in length");
        // 1.0 and Feetech devices find their entries through the number of
        // ids; a 2.0 request naming no device is well formed.
        if (!Format::kWideFields && ids == 0) return group_write_refused("no device ids");
        if (items == 0) return group_write_refused("no data items");
        if (width > kMaxWidth) return group_write_refused("data items too long");
        return fits(sync_write_params(std::min(ids, items), width));
    }

    // True when a valid status packet of `id` came back; a failed read is
    // false. A ping to the broadcast id waits for an answer like any other.
    static Result<bool> ping(Link& link, std::uint8_t id) {
        return exchange_for_bool(link, id, Instruction::Ping);
    }

    // As ping; a reboot of every device is done once it is sent.
    static Result<bool> reboot(Link& link, std::uint8_t id) {
        return exchange_for_bool(link, id, Instruction::Reboot);
    }

    // The answer's parameter bytes, however many there are.
    static Result<StatusPacket> read(Link& link, std::uint8_t id, std::uint8_t addr,
                                     std::uint8_t length) {
        Packet packet(id, Instruction::Read, 4);
        packet.push_field(addr);
        packet.push_field(length);
        TARVIK_TRY(send_instruction_packet(link, packet));
        return read_status_packet<Format>(link, id);
    }

    static Status write(Link& link, std::uint8_t id, std::uint8_t addr, ByteSpan data) {
        Packet packet(id, Instruction::Write, write_params(data.size()));
        packet.push_field(addr);
        packet.append(data);
        TARVIK_TRY(send_instruction_packet(link, packet));
        return acknowledged(link, id);
    }

    static Status factory_reset(Link& link, std::uint8_t id, bool conserve_id_only,
                                bool conserve_id_and_baudrate) {
        Packet packet(id, Instruction::FactoryReset, 1);
        if constexpr (Format::kFactoryResetOption) {
            packet.push(conserve_id_and_baudrate ? 0x02 : conserve_id_only ? 0x01 : 0xFF);
        } else {
            // 1.0 and Feetech devices reset everything or nothing.
            if (conserve_id_only || conserve_id_and_baudrate) return Error::unsupported();
        }
        TARVIK_TRY(send_instruction_packet(link, packet));
        return acknowledged(link, id);
    }

    // One answer per id, in the order of `ids`; the first failure ends the call.
    static Result<std::vector<StatusPacket>> sync_read(Link& link, ByteSpan ids, std::uint8_t addr,
                                                       std::uint8_t length) {
        Packet packet(kBroadcastId, Instruction::SyncRead, sync_read_params(ids.size()));
        packet.push_field(addr);
        packet.push_field(length);
        packet.append(ids);
        TARVIK_TRY(send_instruction_packet(link, packet));
        std::vector<StatusPacket> answers;
        answers.reserve(ids.size());
        for (std::uint8_t id : ids) {
            auto answer = read_status_packet<Format>(link, id);
            if (!answer.ok()) return std::move(answer).error();
            answers.push_back(std::move(answer).value());
        }
        return answers;
    }

    // Ids and data items are paired in order up to the shorter list. Every
    // item must have the same length, which is the per-device length sent;
    // a packet the devices would misread is never written, and neither is a
    // call with nothing to send.
    static Status sync_write(Link& link, ByteSpan ids, std::uint8_t addr,
                             std::span<const ByteSpan> data) {
        const std::size_t width = data.empty() ? 0 : data.front().size();
        const bool uniform =
            std::all_of(data.begin(), data.end(), [&](ByteSpan d) { return d.size() == width; });
        TARVIK_TRY(sync_write_refusal(ids.size(), data.size(), width, uniform));
        const std::size_t pairs = std::min(ids.size(), data.size());
        Packet packet(kBroadcastId, Instruction::SyncWrite, sync_write_params(pairs, width));
        packet.push_field(addr);
        packet.push_field(static_cast<std::uint16_t>(width));
        for (std::size_t i = 0; i < pairs; ++i) {
            packet.push(ids[i]);
            packet.append(data[i]);
        }
        return send_instruction_packet(link, packet);
    }

private:
    // The status packet that acknowledges a request sent to `id`. No device
    // answers a request addressed to every device: that one is done once sent.
    static Status acknowledged(Link& link, std::uint8_t id) {
        if (id == kBroadcastId) return {};
        return read_status_packet<Format>(link, id);
    }

    // A wait that a signal ended ends the call; any other failed read is false.
    static Result<bool> exchange_for_bool(Link& link, std::uint8_t id, Instruction instruction) {
        Packet packet(id, instruction);
        TARVIK_TRY(send_instruction_packet(link, packet));
        Status answer = instruction == Instruction::Ping ? read_status_packet<Format>(link, id)
                                                         : acknowledged(link, id);
        if (!answer.ok() && answer.error().is_interrupted()) return std::move(answer).error();
        return answer.ok();
    }
};

}  // namespace tarvik::bus
