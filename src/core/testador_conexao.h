#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// True when the store's management system answers at host and port (none: the pairing's
// own), asked on a price source chosen from the pairing as stored at the call. Screens that
// test a server take one of these, so that only the bindings know where sources come from.
using TestadorConexao =
    std::function<QCoro::Task<bool>(std::optional<QString> host, std::optional<QString> porta)>;
