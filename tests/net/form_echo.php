<?php
// Router for PHP's built-in server: PHP's own form decoding of the app's requests, and the bad
// replies a script can give. ?delay_ms=<n> delays any answer.
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
if (isset($_GET['delay_ms'])) {
    usleep((int)$_GET['delay_ms'] * 1000);
}
switch ($path) {
case '/echo':
    header('Content-Type: application/json; charset=utf-8');
    echo json_encode([
        'method' => $_SERVER['REQUEST_METHOD'],
        'content_type' => $_SERVER['CONTENT_TYPE'] ?? '',
        'post' => $_POST,
        'raw' => file_get_contents('php://input'),
        'query' => $_SERVER['QUERY_STRING'] ?? '',
    ], JSON_UNESCAPED_UNICODE);
    break;
case '/tag':
    header('Content-Type: text/plain; charset=utf-8');
    echo $_GET['tag'] ?? '';
    break;
case '/html':
    header('Content-Type: text/html; charset=utf-8');
    echo '<!doctype html><html><body><h1>خطای سرور</h1></body></html>';
    break;
case '/big':
    header('Content-Type: application/octet-stream');
    $chunk = str_repeat('x', 1 << 20);
    for ($i = 0; $i < 10; $i++) {
        echo $chunk;
        flush();
    }
    break;
case '/status':
    http_response_code((int)($_GET['code'] ?? 500));
    echo 'error page';
    break;
default:
    http_response_code(404);
    echo 'not found';
}
