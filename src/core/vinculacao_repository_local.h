#pragma once

#include "core/base_service.h"
#include "core/records.h"

/* Virtual, so that classes reaching IRepository by several virtual paths share one base object. */
class IVinculacaoRepositoryLocal : public virtual IRepository<VinculacaoModel> {};

class VinculacaoRepositoryLocal : public TableRepositoryLocal<VinculacaoModel>,
                                  public IVinculacaoRepositoryLocal {
public:
    QString tableName() const override { return QStringLiteral("vinculacao"); }
    Row toMap(const VinculacaoModel& record) const override;
    VinculacaoModel fromMap(const QVariantMap& row) const override;

    // Read before every ERP statement, so kept in memory for the whole process and read
    // again from the file once anything has written to it since.
    QList<VinculacaoModel> getAll() override;
    std::optional<VinculacaoModel> getFirst() override;

private:
    QList<VinculacaoModel> vigentes() const;
};

class IVinculacaoService : public IService<VinculacaoModel> {};

class VinculacaoService : public BaseService<IVinculacaoService, IVinculacaoRepositoryLocal> {
public:
    using BaseService::BaseService;
};
