// The reference ERP schema (erp/schema.sql) as separate statements, for the
// databases that tests, the demo and the benchmark set up.
#pragma once

#include <string>
#include <vector>

namespace tavrel::erp {

std::vector<std::string> referenceSchemaStatements();

} // namespace tavrel::erp
