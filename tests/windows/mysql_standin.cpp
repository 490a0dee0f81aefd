// A stand-in for a MySQL client library older than the ones at hand: the
// functions of MariaDB Connector/C (libmariadb.dll, forwarded by the .def
// file), except that it reports the version STANDIN_VERSION and, like MySQL
// 5.0's libmysql, takes MYSQL_BIND in 5.0's layout. The layout is declared
// here on its own, from MySQL 5.0's include/mysql.h, so that the database
// layer's copy of it is checked against a second reading.
#include <windows.h>

#include <mysql.h>

#include <vector>

namespace {

struct Bind50 {
    unsigned long* length;
    char* is_null;
    void* buffer;
    char* error;
    int buffer_type;
    unsigned long buffer_length;
    unsigned char* row_ptr;
    unsigned long offset;
    unsigned long length_value;
    unsigned int param_number;
    unsigned int pack_length;
    char error_value;
    char is_unsigned;
    char long_data_used;
    char is_null_value;
    void* store_param_func;
    void* fetch_result;
    void* skip_result;
};

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"libmariadb.dll"), name)));
}

} // namespace

extern "C" {

// Exported as mysql_get_client_version and mysql_stmt_bind_param (the .def
// file), names that <mysql.h> declares otherwise.
unsigned long standinClientVersion() {
    return STANDIN_VERSION;
}

my_bool standinBindParam(MYSQL_STMT* stmt, Bind50* binds) {
    const auto count = real<decltype(&::mysql_stmt_param_count)>("mysql_stmt_param_count")(stmt);
    std::vector<MYSQL_BIND> current(count, MYSQL_BIND{});
    for (unsigned long k = 0; k < count; ++k) {
        current[k].length = binds[k].length;
        current[k].is_null = binds[k].is_null;
        current[k].buffer = binds[k].buffer;
        current[k].buffer_type = static_cast<enum enum_field_types>(binds[k].buffer_type);
        current[k].buffer_length = binds[k].buffer_length;
        current[k].is_unsigned = binds[k].is_unsigned;
    }
    return real<decltype(&::mysql_stmt_bind_param)>("mysql_stmt_bind_param")(stmt, current.data());
}
}
