#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

// Test helpers for code that touches files, folders and the environment.

// A fresh folder under the system's temporary folder (or under the parent given), removed again with the
// object and its content.
class TempFolder
{
public:
    explicit TempFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path())
    {
        std::string pattern = (parent / "skarvelans-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's absolute path, without a trailing "/".
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& relative) const
    {
        return (std::filesystem::path(m_path) / relative).string();
    }

    // Writes a file below the folder, making its folders; returns its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::path path = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // Makes a folder (and its parents) below the folder; returns its full path.
    std::string MakeFolder(const std::string& relative) const
    {
        std::filesystem::path path = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(path);
        return path.string();
    }

private:
    std::string m_path;
};

// The whole content of a file, or nothing when it cannot be read.
inline std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // Through the stream buffer in one go: a character at a time costs seconds a megabyte in the
    // unoptimised test build.
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

// Sets (or, with nullopt, removes) an environment variable for a scope and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Makes a folder the current folder for a scope.
class ScopedCurrentFolder
{
public:
    explicit ScopedCurrentFolder(const std::string& folder) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_old, ignored);
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path m_old;
};

// The user data folder (saves, the new-campaign snapshot, the log) in a fresh folder for a scope, so that a
// test that ends a campaign never loads a snapshot that a player of this machine left.
class ScopedDataHome
{
public:
    ScopedDataHome() = default;
    const std::string& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
    ScopedEnvironment m_variable{"XDG_DATA_HOME", m_folder.Path()};
};
