/*
 * Declares the storage and service types of the customization record; the repository gives its
 * generic base a table name and the two row conversions.
 */
#pragma once

#include "core/base_service.h"
#include "core/records.h"

/* Virtual inheritance lets a class that also reaches IRepository by another virtual path share a
   single base. */
class ICustomizacaoRepositoryLocal : public virtual IRepository<CustomizacaoModel> {};

class CustomizacaoRepositoryLocal : public TableRepositoryLocal<CustomizacaoModel>,
                                    public ICustomizacaoRepositoryLocal {
public:
    QString tableName() const override { return QStringLiteral("customizacao"); }
    Row toMap(const CustomizacaoModel& record) const override;
    CustomizacaoModel fromMap(const QVariantMap& row) const override;
};

class ICustomizacaoService : public IService<CustomizacaoModel> {};

class CustomizacaoService : public BaseService<ICustomizacaoService, ICustomizacaoRepositoryLocal> {
public:
    using BaseService::BaseService;
};
