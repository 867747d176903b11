// A fresh temporary directory per test, removed afterwards, with helpers to
// write and read raw file bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessivar-kernel-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Host path of a name inside the scratch directory.
    std::string host(const std::string& name) const { return m_root + "/" + name; }
    // The same path as callers write it: backslashes.
    std::string win(const std::string& name) const {
        std::string shown = host(name);
        for (char& c : shown)
            if (c == '/') c = '\\';
        return shown;
    }

    void writeRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream(host(name), std::ios::binary) << bytes;
    }
    std::string readRaw(const std::string& name) const {
        std::ifstream in(host(name), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    std::string m_root;
};
