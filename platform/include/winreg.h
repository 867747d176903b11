// The registry: a small file-backed store. Each predefined root is one file
// in $TESSIVAR_REGISTRY_DIR (by default ~/.tessivar/registry), rewritten
// whole after every change. Key and value names ignore letter case. The calls
// return ERROR_* codes (winbase.h) instead of setting the last error.
#pragma once

#include "winbase.h"
#include "windef.h"

TV_BEGIN_DECLS

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003)

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define ERROR_KEY_DELETED 1018L

typedef DWORD REGSAM;

LONG WINAPI RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG WINAPI RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                           LPSECURITY_ATTRIBUTES attributes, PHKEY result, LPDWORD disposition);
// A NULL or empty name is the key's default value.
LONG WINAPI RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// With NULL data only the size is reported; a short buffer gives ERROR_MORE_DATA and the size needed.
LONG WINAPI RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED otherwise).
LONG WINAPI RegDeleteKey(HKEY key, LPCSTR subKey);
LONG WINAPI RegDeleteValue(HKEY key, LPCSTR name);
// The index-th subkey name in name order; ERROR_NO_MORE_ITEMS past the last.
LONG WINAPI RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                         LPDWORD classSize, PFILETIME lastWrite);
LONG WINAPI RegCloseKey(HKEY key);

TV_END_DECLS
