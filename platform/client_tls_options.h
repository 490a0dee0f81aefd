// What the client library's option files ask of a session's encryption. Any
// request for TLS there (a certificate check, ssl-mode REQUIRED or stricter,
// ssl, ssl-enforce) means TLS or nothing: the run then connects only over
// TLS with the server's certificate checked, and never sends its login in
// the clear to a server that offers no TLS, or to one whose offer was
// stripped on the way.
#pragma once

#include "platform/client_options.h"

#include <string>

namespace tavrel {

struct TlsDemand {
    // The line that asks for TLS ("ssl-verify-server-cert in /home/op/.my.cnf,
    // line 3"); empty when no line does.
    std::string askedBy;
    // The authority named for the check (ssl-ca, ssl-capath), where one is.
    std::string ca;
    std::string caPath;
    // Connector/C reads the files again itself at connect time, after the
    // program's own settings, and insists on TLS only while its certificate
    // check is on. Where a line of the files switches that check off for it
    // (it reads a value as a number, and "on" as 0), this says so and why the
    // run does not connect; empty when none does.
    std::string undoneBy;

    bool asked() const { return !askedBy.empty(); }
};

// The later line of a name wins. Switches (ssl-verify-server-cert or
// tls-verify-peer, ssl, ssl-enforce or tls-enforce) take a bare name, 1, on
// and true as on, 0, off and false as off, and skip-, disable- and enable-
// before the name; ssl-mode takes DISABLED, PREFERRED, REQUIRED, VERIFY_CA
// and VERIFY_IDENTITY, in any case. Fails, naming the file and line, on any
// other value of the line that counts: a request that cannot be read is not
// taken as none.
TlsDemand clientTlsDemand(const ClientOptions& options);

} // namespace tavrel
