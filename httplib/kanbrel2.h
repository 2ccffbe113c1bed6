/*
 * Kanbrel2: asynchronous HTTP and HTTPS requests for the program and the
 * court query plug-ins, with a fixed set of behaviours (browser-like
 * headers, no automatic redirects, a proxy set once, a per-request
 * inactivity time-out, progress as a percentage, downloads written to a file
 * with the server's modification time) and a small result vocabulary: a
 * status number and a Portuguese message. Also four text helpers.
 *
 * The library is loaded at run time by absolute path ("libKanbrel2.so" in
 * the program folder) and is never unloaded before the process ends. It runs
 * on the host's Qt: a QCoreApplication must exist before the first request.
 *
 * Conventions of this interface (plain C, the platform's C calling
 * convention):
 *   - Text is UTF-8, passed as a pointer and a length in bytes (the pointer
 *     may be NULL when the length is 0). Limits are in characters, as the
 *     fields of the original blocks had them: URL, cookie, referer, content
 *     type and proxy fields 255; the body 500 (HTTP_Consulta),
 *     5 000 (HTTP_VexmarDownload, HTTP_VexmarConsulta, HTTP_PegaImagem),
 *     100 000 (HTTP_Consulta6, HTTP_Consulta7) and 200 000 (HTTP_Consulta8).
 *     A request over a limit is not sent: it completes with status 8.
 *   - File names are zero-terminated UTF-8 paths.
 *   - "Window handles" are opaque non-zero ids the host hands out; the
 *     library only compares them and passes them back to the host.
 *   - Every export returns at once. Callbacks never run inside an export
 *     call: they run on the thread that made the request when that thread
 *     runs a Qt event loop (the program's main thread always does), and on
 *     the main thread otherwise.
 *   - Progress without a progress callback goes to the request's window as
 *     message KANBREL2_MSG_PROGRESS (0x58F) with the percentage as wparam,
 *     through the host's callback table (Kanbrel2_SetHost); posts to a
 *     window the host no longer knows are dropped by the host.
 *   - Both sides check KANBREL2_ABI_VERSION: the host reads
 *     Kanbrel2_AbiVersion() before anything else, and the library refuses a
 *     host table of another version.
 *
 * Slots: four query slots (0-3: HTTP_Consulta*, HTTP_PegaImagem) and one
 * download slot (4: HTTP_VexmarDownload, HTTP_VexmarConsulta), each running
 * one request at a time. A query that finds the four query slots busy
 * completes with status 4 "HTTP está ocupado"; a download while the
 * download slot runs likewise.
 *
 * Status values given to the completion callback:
 *   0  done (any HTTP status below 500 not listed here; redirects are not
 *      followed and come back with their own body)
 *   2  "Tribunal demorou p/ responder" (nothing arrived for the time-out)
 *   3  "Sem resposta, tente novamente." (404), or the TLS set-up failed
 *   4  "Falha interna no tribunal/órgão. Tente mais tarde." (500 and up),
 *      "HTTP está ocupado", "HTTP sem dados", "Erro na conexão"
 *   6  "Consulta cancelada" (HTTP_Cancela), "Erro gravando <file> <reason>"
 *   8  "Acesso negado. Verifique firewall ou proxy." (403),
 *      "Possível falha na autenticação do Proxy/Firewall." (401),
 *      "Falha na autenticação do Proxy." (407), "(<code>) <reason>" for
 *      other transport errors, and for a download that got no 2xx answer
 *   9  "Não foi necessário atualizar o arquivo" (304; nothing written)
 * A download is written only from a 2xx answer, through a temporary file
 * renamed over the target, so a failed write keeps the old file.
 */
#ifndef KANBREL2_H
#define KANBREL2_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KANBREL2_ABI_VERSION 1u
#define KANBREL2_VERSION 1280
#define KANBREL2_MSG_PROGRESS 0x58Fu

/* The request's end: status and message (zero-terminated UTF-8) and the
 * response body (also zero-terminated); both valid during the call only. */
typedef void (*Kanbrel2Completion)(void* user, uint8_t status, const char* message, const char* body,
                                   size_t body_length);
/* The percentage, each time it changes. */
typedef void (*Kanbrel2Progress)(void* user, uint8_t percentage);
/* The response's header lines, "Name: value", separated by "\n". */
typedef void (*Kanbrel2Headers)(void* user, const char* lines, size_t length);

typedef struct Kanbrel2Request {
  uint32_t size; /* sizeof(Kanbrel2Request): checked */
  char method;   /* 'G', or 'P' / 'p' for POST */
  const char* url;
  size_t url_length;
  /* POST: the content; GET: the query, sent after "?" when not empty. */
  const char* body;
  size_t body_length;
  uint8_t progress_range; /* 0 = 100 */
  uint8_t progress_base;
  uint64_t window; /* the host's id; 0 = none */
  Kanbrel2Completion on_completion;
  void* user;
  Kanbrel2Progress on_progress; /* NULL: messages to the window */
  Kanbrel2Headers on_headers;   /* may be NULL */
  /* The cookie (HTTP_PegaImagem, HTTP_Consulta*); for HTTP_VexmarDownload
   * called without a file name, and HTTP_VexmarConsulta, the file name. */
  const char* cookie;
  size_t cookie_length;
  const char* referer; /* HTTP_Consulta8 only */
  size_t referer_length;
  const char* content_type; /* of a POST, HTTP_Consulta8 only */
  size_t content_type_length;
} Kanbrel2Request;

/* What the library asks of its host. */
typedef struct Kanbrel2Host {
  uint32_t abi_version; /* KANBREL2_ABI_VERSION */
  void* context;
  /* Posts a message to one of the host's windows; callable from any thread. */
  void (*post_message)(void* context, uint64_t window, uint32_t message, uint64_t wparam, int64_t lparam);
} Kanbrel2Host;

uint32_t Kanbrel2_AbiVersion(void);
/* The host's callback table (copied); 0 when its version is not ours. */
int Kanbrel2_SetHost(const Kanbrel2Host* host);

void HTTP_VexmarDownload(const Kanbrel2Request* request, const char* file_name);
void HTTP_VexmarConsulta(const Kanbrel2Request* request);
void HTTP_PegaImagem(const Kanbrel2Request* request, const char* file_name);
void HTTP_Consulta8(const Kanbrel2Request* request);
void HTTP_Consulta7(const Kanbrel2Request* request);
void HTTP_Consulta6(const Kanbrel2Request* request);
void HTTP_Consulta(const Kanbrel2Request* request);
/* Aborts the running query of that window, else the running download. */
void HTTP_Cancela(uint64_t window);

/* Later requests go through this proxy (host empty: none). */
void SetProxy(const char* host, size_t host_length, uint16_t port, const char* user, size_t user_length,
              const char* password, size_t password_length);
/* Inactivity time-out of later requests, in ms (0 = 120000). */
void setTimeOut(uint32_t milliseconds);
uint16_t getVersao(void);
uint16_t PegaVersao(void);

/* Text helpers. Each returns a new zero-terminated UTF-8 text (its length
 * in *length when not NULL), released with Kanbrel2_Free. */
char* Limpa(const char* text, size_t length, size_t* result_length);
char* Edita(const char* text, size_t length, size_t* result_length);
char* AntesDoisPontos(const char* text, size_t length, size_t* result_length);
char* AposDoisPontos(const char* text, size_t length, size_t* result_length);
void Kanbrel2_Free(char* text);

#ifdef __cplusplus
}
#endif

#endif /* KANBREL2_H */
