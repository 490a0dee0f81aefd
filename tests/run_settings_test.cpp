// The settings a run takes from the boxes: read as the run has always read
// them, a box that holds no whole number failing where the run uses it.
#include "app/box_settings.h"
#include "engine/run_settings.h"
#include "fields/fields.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

std::string failureOf(const WholeNumberSetting& setting) {
    try {
        setting.value();
    } catch (const Exception& e) {
        return e.message();
    }
    return "";
}

TEST(RunSettings, AreTheBoxesAsTheyStand) {
    WindowFields fields;
    fields.host.setText(" db ");
    fields.database.setText("loja");
    fields.port.setText(" 0x0CEB");
    fields.user.setText("Oper");
    fields.password.setText("S");
    fields.company.setText("2");
    fields.commissionUser.setText("");
    fields.day.setText("15/03/2024");
    fields.movementType.setText("-3");
    const RunSettings settings = runSettingsFrom(fields);
    EXPECT_EQ(settings.host, " db "); // a blank host is a host
    EXPECT_EQ(settings.database, "loja");
    EXPECT_EQ(settings.port.value(), 3307);
    EXPECT_EQ(settings.user, "oper");
    EXPECT_EQ(settings.password, "s");
    EXPECT_EQ(settings.company.value(), 2);
    EXPECT_EQ(settings.commissionUser.value(), 0);
    EXPECT_EQ(settings.day, *encodeDate(2024, 3, 15));
    EXPECT_EQ(settings.movementType.value(), -3);
}

TEST(RunSettings, TheEmptyDateBoxMeansTheMonthAndAnyOtherTextADay) {
    WindowFields fields;
    EXPECT_EQ(runSettingsFrom(fields).day, std::nullopt);
    // Only a date box never brought into its mask's form holds such a text; it
    // names no day and reads as date-time 0, a day like any other.
    fields.day.setText("31/02/2024");
    EXPECT_EQ(runSettingsFrom(fields).day, 0.0);
    fields.day.setText("  /  /");
    EXPECT_EQ(runSettingsFrom(fields).day, 0.0);
}

TEST(RunSettings, ABoxWithoutAWholeNumberFailsWhereTheValueIsUsed) {
    WindowFields fields;
    fields.port.setText("abc");
    fields.company.setText("3e10");
    fields.commissionUser.setText("-3e10");
    const RunSettings settings = runSettingsFrom(fields); // takes them without failing
    EXPECT_EQ(failureOf(settings.port), "'abc' is not a valid integer value");
    EXPECT_EQ(failureOf(settings.company), "'30000000000' is not a valid integer value");
    EXPECT_EQ(failureOf(settings.commissionUser), "'-30000000000' is not a valid integer value");
    EXPECT_EQ(failureOf(settings.movementType), "");
    EXPECT_EQ(settings.movementType.value(), 1); // the box's starting value
}

} // namespace
} // namespace tavrel
