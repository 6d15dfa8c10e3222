#pragma once

#include <memory>

namespace KW50
{

class str;
class TSoundDataSource;

// Makes the data sources of one file extension (see SoundDataSources.h). Lives for the whole process.
class TSoundDataSourceBuilder
{
public:
    TSoundDataSourceBuilder() = default;
    TSoundDataSourceBuilder(const TSoundDataSourceBuilder&) = delete;
    TSoundDataSourceBuilder& operator=(const TSoundDataSourceBuilder&) = delete;

    // The source of the file; stream false asks for the data in memory. Null on failure.
    virtual std::shared_ptr<TSoundDataSource> Create(const str& path, bool stream) = 0;
    virtual ~TSoundDataSourceBuilder();
};

} // namespace KW50
