// What the engine reads from the ERP can be anything the columns allow: NULLs,
// huge and negative numbers, dates with a time of day, long and non-ASCII
// texts. None of it may crash the run or steer it outside its rules.
#include "engine/commission_run.h"
#include "platform/exception.h"
#include "support/erp_data.h"
#include "support/recording_services.h"
#include "support/run_fields.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

using testing::ErpData;
using testing::RecordingServices;
using testing::Row;
using testing::RunFields;
using testing::TestDatabase;

class EngineDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.level(1, 10, 0);
        data.group(1, "S");
        data.product(100, 1);
        data.member(20, std::nullopt);
        data.member(30, 20);
    }

    std::vector<Row> rows() {
        return db.rows("select movimento, cliente, valor, comissao, percentual, nivel, "
                       "data_movimento from comissao_clie order by movimento, nivel");
    }

    // A run on the boxes as they stand, as the window starts one.
    RunOutcome process() { return boxes.newRun(window).ProcessOrders(); }

    TestDatabase db;
    ErpData data{db};
    RunFields boxes{db, "15/03/2019"};
    WindowFields& fields = boxes.fields;
    RecordingServices window;
};

TEST_F(EngineDataTest, NullsReadAsZeroAndEmpty) {
    data.order(501, std::nullopt, "2019-03-15", 50, 100); // no buyer
    data.item(501, 100, 100, 0);
    data.order(502, 30, "2019-03-15", std::nullopt, 100); // no percentage
    data.item(502, 100, 100, 0);
    data.order(503, 30, "2019-03-15", 50, std::nullopt); // no order total
    data.item(503, 100, 100, std::nullopt);
    data.item(503, 100, std::nullopt, 10);
    data.order(504, 30, "2019-03-15", 50, 100, "F", std::nullopt);
    data.item(504, std::nullopt, 100, 0);
    data.item(504, 100, 40, 0);
    db.exec("insert into nivel_comissao values (2, NULL, NULL)");
    data.member(10, std::nullopt, nullptr, std::nullopt);
    db.exec("update cliente set cliente = 10 where codigo = 20");
    db.exec("update cliente set ativo = 'S' where codigo = 10");
    EXPECT_EQ(process().stage, RunStage::Completed);
    EXPECT_TRUE(window.messages.empty());
    // 503: sums skip the NULL total and interest (100 - 10) * 50 %; a NULL
    // level percentage is a 0 % commission.
    EXPECT_EQ(rows(),
              (std::vector<Row>{{"503", "20", "45.00", "4.50", "10.0000", "1", "2019-03-15"},
                                {"503", "10", "45.00", "0.00", "0.0000", "2", "2019-03-15"},
                                {"504", "20", "20.00", "2.00", "10.0000", "1", "2019-03-15"},
                                {"504", "10", "20.00", "0.00", "0.0000", "2", "2019-03-15"}}));
}

TEST_F(EngineDataTest, ActiveFlagsAreComparedExactly) {
    db.exec("alter table cliente modify ativo varchar(300)");
    const std::string longFlag = "S" + std::string(250, 'x');
    data.member(21, std::nullopt, "Sí");
    data.member(22, std::nullopt, longFlag.c_str());
    data.member(23, std::nullopt, "S ");
    data.member(24, std::nullopt, "Ş");
    data.member(25, std::nullopt, "S"); // the control: the one sponsor that is active
    int code = 601;
    for (const int sponsor : {21, 22, 23, 24, 25}) {
        data.member(code, sponsor);
        data.order(code, code, "2019-03-15", 50, 100);
        data.item(code, 100, 100, 0);
        ++code;
    }
    EXPECT_EQ(process().stage, RunStage::Completed);
    EXPECT_EQ(db.rows("select movimento, cliente from comissao_clie"),
              (std::vector<Row>{{"605", "25"}}));
}

TEST_F(EngineDataTest, NegativeCodesAreNoSponsors) {
    data.member(-5, std::nullopt);
    db.exec("update cliente set cliente = -5 where codigo = 30");
    data.order(701, 30, "2019-03-15", 50, 100);
    data.item(701, 100, 100, 0);
    data.order(702, -30, "2019-03-15", 50, 100);
    data.item(702, 100, 100, 0);
    data.member(31, 20); // the control: a buyer whose sponsor's code is positive
    data.order(703, 31, "2019-03-15", 50, 100);
    data.item(703, 100, 100, 0);
    EXPECT_EQ(process().stage, RunStage::Completed);
    EXPECT_EQ(db.rows("select movimento, cliente from comissao_clie"),
              (std::vector<Row>{{"703", "20"}}));
}

TEST_F(EngineDataTest, HugeAmountsArePassedOnWhole) {
    data.order(801, 30, "2019-03-15", 99.99, 1e12);
    data.item(801, 100, 9999999999999.99, 0.01);
    process();
    EXPECT_EQ(rows(), (std::vector<Row>{{"801", "20", "9998999999999.98", "999900000000.00",
                                         "10.0000", "1", "2019-03-15"}}));
}

TEST_F(EngineDataTest, ACodeBeyondTheWholeNumberRangeStopsTheRunWithoutWritingForIt) {
    db.exec("alter table cliente modify codigo bigint not null, modify cliente bigint");
    data.member(3000000000, std::nullopt);
    data.member(31, std::nullopt);
    db.exec("update cliente set cliente = 3000000000 where codigo = 31");
    data.order(901, 30, "2019-03-15", 50, 100);
    data.item(901, 100, 100, 0);
    data.order(902, 31, "2019-03-15", 50, 100);
    data.item(902, 100, 100, 0);
    const RunOutcome outcome = process();
    EXPECT_EQ(outcome.stage, RunStage::Connected);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_NE(outcome.failure->message.find("3000000000"), std::string::npos)
        << outcome.failure->message;
    // The order before stays; nothing was written for a wrapped-around code.
    EXPECT_EQ(db.rows("select movimento, cliente from comissao_clie"),
              (std::vector<Row>{{"901", "20"}}));
}

TEST_F(EngineDataTest, ClosingDatesWithATimeOfDay) {
    db.exec("alter table pedido modify data_encerrado datetime");
    const std::string today = db.value("select curdate()");
    const std::string at = today + " 10:30:00";
    data.order(1001, 30, at.c_str(), 50, 100);
    data.item(1001, 100, 100, 0);
    db.exec("update cliente set compra_minima = 50 where codigo = 30");

    // A day compares with midnight only: the order is not selected.
    fields.day.setDate(*encodeDate(std::stoi(today.substr(0, 4)), std::stoi(today.substr(5, 2)),
                                   std::stoi(today.substr(8, 2))));
    process();
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");

    // The month selects it; its own purchase lies after the day's midnight
    // bound, so the buyer's minimum is not met either.
    fields.day.setText(std::string(DateBox::kEmptyText));
    process();
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");

    db.exec("update cliente set compra_minima = 0 where codigo = 30");
    process();
    EXPECT_EQ(db.rows("select movimento, data_movimento from comissao_clie"),
              (std::vector<Row>{{"1001", today}}));
    EXPECT_TRUE(window.messages.empty());
}

} // namespace
} // namespace tavrel
