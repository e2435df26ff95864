#pragma once

#include "core/table_repository_local.h"

#include <memory>

// What screens and controllers call to read and write records of one kind. Synchronous:
// each call is a statement on the local file, run on the calling (UI) thread.
template <IBaseModel T>
class IService {
public:
    using Model = T;
    virtual ~IService() = default;
    virtual std::optional<T> getFirst() = 0;
    virtual QList<T> getAll() = 0;
    // Inserts a record never saved (stamping its creation time), else updates it.
    virtual T saveOrUpdate(T record) = 0;
    // Stamps the deletion time and soft-deletes the row.
    virtual void remove(T record) = 0;
};

template <typename Interface, typename Repository>
class BaseService : public Interface {
public:
    using T = typename Interface::Model;
    explicit BaseService(std::shared_ptr<Repository> repository)
        : repository(std::move(repository)) {}

    std::optional<T> getFirst() override { return repository->getFirst(); }
    QList<T> getAll() override { return repository->getAll(); }
    T saveOrUpdate(T record) override {
        if (!record.base.dataHoraCriado) {
            record.base.setDataHoraCriado();
            repository->save(record);
        } else {
            repository->update(record);
        }
        return record;
    }
    void remove(T record) override {
        record.base.dataHoraDeletado = QDateTime::currentDateTime();
        repository->remove(record);
    }

    std::shared_ptr<Repository> repository;
};
