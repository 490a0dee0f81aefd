// The nine settings as a commission run uses them: a plain value, made from
// the window's boxes when the run starts (app/box_settings.h).
#pragma once

#include "platform/datetime.h"

#include <optional>
#include <string>

namespace tavrel {

// A whole number taken from a box, or the failure that reading the box as one
// gave (a text beyond the 32-bit range, a port that is no number): the run
// meets that failure where it uses the value, which is where it has always
// read the box.
class WholeNumberSetting {
public:
    WholeNumberSetting(int value = 0) : value_(value) {} // a plain number converts
    static WholeNumberSetting failing(std::string message);

    // Fails with the box's message when the box held no whole number.
    int value() const;
    // Whether value() gives a number rather than failing.
    bool holdsNumber() const { return !failure_; }

private:
    int value_ = 0;
    std::optional<std::string> failure_;
};

struct RunSettings {
    std::string host; // empty: the run does not start
    std::string database;
    WholeNumberSetting port;
    std::string user;
    std::string password;
    WholeNumberSetting company;        // empresa: written on the rows and finding them
    WholeNumberSetting commissionUser; // usuario: written on the rows
    std::optional<DateTime> day;       // the orders' closing day; none: the server's month
    // Asked for on the command line: the month before the server's current one,
    // whatever day the settings name.
    bool previousMonth = false;
    WholeNumberSetting movementType; // tipomovimento; 0 or less: every type
    // The sessions the orders are walked on, as the command line asks (1 to
    // 64, checked there); none: as the option files' [tavrel] sessions says,
    // or 1.
    std::optional<int> sessions;
    // Asked for on the command line: the run reads as a run does, in the same
    // order, and writes nothing; each pending-row deletion is a count instead.
    bool preview = false;
};

} // namespace tavrel
