/*
 * Plain arithmetic of a commission, kept apart from the database: the order's base, a per-cent
 * commission on that base, and the minimum-purchase test.
 */
#include "engine/commission_rules.h"

namespace tavrel {

double commissionBase(double valor, double juros, double commissionPercent) {
    const double difference = valor - juros;
    const long double base =
        static_cast<long double>(difference) * static_cast<long double>(commissionPercent) / 100.0L;
    return static_cast<double>(base);
}

double percentCommission(double base, double percentual) {
    const long double commission =
        static_cast<long double>(base) * static_cast<long double>(percentual) / 100.0L;
    return static_cast<double>(commission);
}

bool minimumPurchaseMet(double minimum, double purchases) {
    // A NaN purchase total counts as met. Minimum 100 with purchases 100 is met; with purchases 99
    // it is not.
    return minimum <= 0 || !(minimum > purchases);
}

} // namespace tavrel
