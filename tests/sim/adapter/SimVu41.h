#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace pelm::sim {

class SimEngine;

// A simulated VU41 USB/IR adapter, speaking its report protocol byte for byte:
// blocks arrive in numbered output reports (one report, or several of kind 1),
// each block goes to the instrument behind the adapter, and its answer comes
// back in input reports that echo the request's number, one part per request
// for the next part. Commands set the mode, time-out and value, reset the
// adapter and ask for its status.
class SimVu41 {
  public:
    using Report = std::array<uint8_t, 64>;

    // Passes one block to the instrument behind the adapter and answers what
    // the instrument sent back, or nothing when it stayed silent for
    // timeoutMs (the adapter's time-out, set by command 3).
    using BlockHandler =
        std::function<std::optional<QByteArray>(const QByteArray& block, int timeoutMs)>;

    explicit SimVu41(BlockHandler handler = {});

    void setHandler(BlockHandler handler) { handler_ = std::move(handler); }

    // One output report from the program.
    void receive(const uint8_t* data, std::size_t size);

    // The next input report for the program, if one is waiting.
    [[nodiscard]] std::optional<Report> takeInput();

    // Queues a raw input report (fault tests).
    void pushInput(const Report& report) { input_.push_back(report); }

    // False: the adapter reads the program's reports but answers none.
    bool answering = true;

    // Adapter state, as its status reports it.
    uint8_t mode = 4;  // NORMAL
    uint8_t modeAfterReset = 4;  // what a reset finds behind it (2: a device auto-repeating)
    uint8_t modeArg = 0;
    uint32_t timeoutMs = 1000;
    uint32_t param4 = 0;
    uint8_t swRev = 21;
    uint8_t hwRev = 3;
    int statusLength = 12;  // bytes of the status reply (fault tests shorten it)

    // What the adapter saw.
    std::vector<QByteArray> blocks;                // every complete block
    std::vector<std::array<uint8_t, 5>> commands;  // command number and its four bytes
    int resets = 0;
    int nextPartRequests = 0;

  private:
    void onBlock(const QByteArray& block, uint8_t seq);
    void onCommand(const uint8_t* args, uint8_t seq);
    void queueReply(const QByteArray& data, uint8_t seq);
    void queueNextPart(uint8_t seq);

    BlockHandler handler_;
    QByteArray partial_;    // block under way in kind-1 reports
    QByteArray remaining_;  // reply parts not yet asked for
    std::deque<Report> input_;
};

// Forwards each block to the simulated controllers; a controller that stays
// silent costs the adapter's time-out on the clock seam.
[[nodiscard]] SimVu41::BlockHandler controllersBehind(SimEngine& engine);

}  // namespace pelm::sim
