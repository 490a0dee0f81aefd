// The rules of a commission, apart from where their numbers come from: the
// order's commission base, a per-cent commission and the minimum purchase
// that a buyer and each sponsor must reach.
#pragma once

namespace tavrel {

// commissionPercent per cent of (valor - juros): the difference rounded to
// double, product and quotient carried in extended precision and rounded to
// double once.
double commissionBase(double valor, double juros, double commissionPercent);

// percentual per cent of the base, likewise.
double percentCommission(double base, double percentual);

// Whether a member takes part: no minimum purchase is set (0 or less), or the
// member's closed purchases in the period reach it.
bool minimumPurchaseMet(double minimum, double purchases);

} // namespace tavrel
