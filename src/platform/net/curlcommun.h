#pragma once
// What the transfers of this folder share under libcurl: its one start and
// the French reason of a failure with the kind it belongs to.

#include "platform/net/net.h"

#include <QString>

#include <curl/curl.h>

namespace net::interne {

/// Starts libcurl once for the whole program.
void initialiseCurl();

struct Raison {
    Cause cause;
    QString texte;
};

/// The French reason of a failed exchange.
Raison raisonDe(CURLcode code);

} // namespace net::interne
