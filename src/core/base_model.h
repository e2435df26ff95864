#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

// The header every stored record carries. Screens read its id (a banner's key).
struct BaseModel {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
public:
    QString id;  // version-1 UUID
    std::optional<QDateTime> dataHoraCriado;
    std::optional<QDateTime> dataHoraDeletado;
    std::optional<QDateTime> dataHoraUltimaAlteracao;

    bool operator==(const BaseModel&) const = default;

    static BaseModel novo();
    // Stamps the creation time once; later calls keep the first value.
    void setDataHoraCriado();
};

// Stored records hold their header in `base`.
template <typename T>
concept IBaseModel = requires(T t) {
    { t.base } -> std::convertible_to<BaseModel>;
};
