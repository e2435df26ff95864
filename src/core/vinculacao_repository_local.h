/*
 * Ties the pairing record to the generic repository and service templates, adding only its table
 * name, schema and row mapping.
 */
#pragma once

#include "core/base_service.h"
#include "core/records.h"

/* Virtual, so that classes reaching IRepository by several virtual paths share one base object. */
class IVinculacaoRepositoryLocal : public virtual IRepository<VinculacaoModel> {};

class VinculacaoRepositoryLocal : public TableRepositoryLocal<VinculacaoModel>,
                                  public IVinculacaoRepositoryLocal {
public:
    QString tableName() const override { return QStringLiteral("vinculacao"); }
    void create(QStringList& batch) const override;
    Row toMap(const VinculacaoModel& record) const override;
    VinculacaoModel fromMap(const QVariantMap& row) const override;
};

class IVinculacaoService : public IService<VinculacaoModel> {};

class VinculacaoService : public BaseService<IVinculacaoService, IVinculacaoRepositoryLocal> {
public:
    using BaseService::BaseService;
};
