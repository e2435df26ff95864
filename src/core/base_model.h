#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The header every stored record carries.
struct BaseModel {
    QString id;  // version-1 UUID
    std::optional<QDateTime> dataHoraCriado;
    std::optional<QDateTime> dataHoraDeletado;
    std::optional<QDateTime> dataHoraUltimaAlteracao;

    static BaseModel novo();
    // Stamps the creation time once; later calls keep the first value.
    void setDataHoraCriado();
};

// Stored records hold their header in `base`.
template <typename T>
concept IBaseModel = requires(T t) {
    { t.base } -> std::convertible_to<BaseModel>;
};
