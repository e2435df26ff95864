#pragma once

#include "core/records.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The codes the price sources did not know, for the staff to fix their catalogue: one row
// per code with how often and when it was scanned. Nothing here leaves the kiosk.
class ICodigoNaoEncontradoRepositoryLocal {
public:
    virtual ~ICodigoNaoEncontradoRepositoryLocal() = default;
    // Counts one more "not found" for the code at `quando`.
    virtual void registrar(const QString& codigo, const QDateTime& quando) = 0;
    // Most frequent first; among equals, the most recently scanned first.
    virtual QList<CodigoNaoEncontradoModel> listar() = 0;
    virtual void limpar() = 0;
};

class CodigoNaoEncontradoRepositoryLocal : public ICodigoNaoEncontradoRepositoryLocal {
public:
    static inline const QString tableName = QStringLiteral("codigo_nao_encontrado");
    // Only the codes scanned most recently are kept.
    static constexpr int limite = 500;
    // Longer texts are not barcodes (a scanner gone wrong, something pasted): not stored.
    static constexpr int tamanhoMaximo = 256;

    void registrar(const QString& codigo, const QDateTime& quando) override;
    QList<CodigoNaoEncontradoModel> listar() override;
    void limpar() override;
};
