#pragma once

/* Plain C references of the data-log exports over the same SQLite file (datalog_log_bench):
 * the records of DataLog with from_ms <= Date <= to_ms, items value fields, captions[0] to
 * captions[items + 1]. Each answers the number of records written, or -1 on a failure. */

#ifdef __cplusplus
extern "C" {
#endif

long long reference_text_export(const char* db_path, const char* path, long long from_ms,
                                long long to_ms, int items, const char* const* captions);

long long reference_xlsx_export(const char* db_path, const char* path, const char* temp_dir,
                                long long from_ms, long long to_ms, int items,
                                const char* const* captions);

#ifdef __cplusplus
}
#endif
