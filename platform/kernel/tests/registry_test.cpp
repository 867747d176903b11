// The registry store: keys, values, sizes, deletion and persistence.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "scratch_dir.h"

namespace {

// Runs the registry calls against a store on disk that belongs to one test. The fixture points
// TESSIVAR_REGISTRY_DIR into the scratch directory before the test makes a registry call, and
// unsets it again before that directory is removed. The first test follows values from writing
// through size queries to a reload from a copied store; the second follows keys through deletion
// while handles to them are still open.
class Registry : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        ::setenv("TESSIVAR_REGISTRY_DIR", host("registry").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TESSIVAR_REGISTRY_DIR");
        ScratchDir::TearDown();
    }
};

const char* const uninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessivar";

TEST_F(Registry, CreatedValuesReadBackWithSizesAndTypes) {
    HKEY key;
    DWORD disposition = 0;
    // One call creates all the missing levels of the path; the disposition tells a new key from
    // one that was already there.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, uninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    const char text[] = "Tessivar";
    ASSERT_EQ(RegSetValueEx(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
              ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\MICROSOFT\\windows\\currentversion\\uninstall\\tessivar", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // Without a data buffer the call only reports type and size: 9 bytes, the 8 characters and the
    // NUL that was stored with them.
    EXPECT_EQ(RegQueryValueEx(key, "displayname", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, sizeof text);
    char small[4];
    size = sizeof small;
    // Four bytes are too few, so the call fails but still sets size to the 9 it needs. Since size
    // is both input and output, it is set again before each read.
    EXPECT_EQ(RegQueryValueEx(key, "DisplayName", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof text);
    char buffer[32];
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueEx(key, "DisplayName", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "Tessivar");
    DWORD read = 0;
    size = sizeof read;
    EXPECT_EQ(RegQueryValueEx(key, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(read, 7u);
    EXPECT_EQ(RegQueryValueEx(key, "Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle must be recognised as such, not closed a second time.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    // The roots are apart, and the store lives on disk.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, uninstallKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // Without the recursive option this copies only the files directly inside the directory, so
    // the store has to be complete in those.
    std::filesystem::copy(host("registry"), host("copy"));
    ::setenv("TESSIVAR_REGISTRY_DIR", host("copy").c_str(), 1);
    // The variable now names the copy, so finding the key there, as an existing one, shows that it
    // was read from disk.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, uninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueEx(key, "DisplayName", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "Tessivar");
    RegCloseKey(key);
}

TEST_F(Registry, DeletingKeysAndValues) {
    HKEY parent;
    HKEY child;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tessivar", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent,
                             nullptr),
              ERROR_SUCCESS);
    // An open key can serve as the root, which makes the path relative to it.
    ASSERT_EQ(RegCreateKeyEx(parent, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr), ERROR_SUCCESS);
    const BYTE data[] = {1, 2, 3};
    ASSERT_EQ(RegSetValueEx(child, "Blob", 0, REG_BINARY, data, sizeof data), ERROR_SUCCESS);
    char name[16];
    DWORD nameSize = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(parent, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Child");
    // The call before replaced the buffer size with the length of the name it returned, so the
    // size has to be restored.
    nameSize = sizeof name;
    // Indexes count from 0 and the key has one child, so 1 is past the end.
    EXPECT_EQ(RegEnumKeyEx(parent, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Tessivar"), ERROR_ACCESS_DENIED);  // has a subkey
    EXPECT_EQ(RegDeleteValue(child, "blob"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(child, "blob"), ERROR_FILE_NOT_FOUND);
    // The child's handle stays open across this deletion, which is what the next two calls depend
    // on.
    EXPECT_EQ(RegDeleteKey(parent, "CHILD"), ERROR_SUCCESS);
    DWORD size = sizeof data;
    // The handle is still known but its key is gone, so writes and reads get an error of their
    // own, distinct from a missing value or a bad handle.
    EXPECT_EQ(RegSetValueEx(child, "Blob", 0, REG_BINARY, data, sizeof data), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueEx(child, "Blob", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    // Succeeds now that the subkey is gone, even though the parent's handle is still open.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Tessivar"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Tessivar"), ERROR_FILE_NOT_FOUND);
    // Handles outlive their deleted keys and still have to be closed.
    RegCloseKey(child);
    RegCloseKey(parent);
}

}  // namespace
